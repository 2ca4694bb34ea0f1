// SPDX-License-Identifier: GPL-3.0-or-later
// The polled entries of the operating screen: one key per turn, from the control loops and
// from the keyer's gaps. Partner call, report, CQ letters, free text, speed, locator, received
// text, and the "Set time" entry.

#include "logbook/qso_log.h"
#include "platform/pc/pc.h"
#include "platform/text/ascii.h"
#include "propagation/locator.h"
#include "terminal/contact_notes.h"
#include "terminal/operating_terminal.h"
#include "terminal/period_clock.h"
#include "terminal/time_entry.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Runs the operator's text entries one key at a time, so that the loops which keep the contact's
// timing are never held up waiting for input. openEntry sets up the single FieldEntry in the
// records, entryTurn then handles at most one key per call, and completeEntry applies the text
// according to the field. finishEntry restores the rows, the key traps and the mouse that
// openEntry changed. The time entry has its own record and gets its turn only while no field is
// being edited.
constexpr int RECEIVED_LIMIT = 255;
constexpr int RECEIVED_LINE_WIDTH = 32;

// The start column takes the first character and limit is the last column the cursor may stand in
// while keys are still echoed. One further key is taken beyond it, which closes the field.
struct EntryGeometry {
    std::int16_t fieldNumber;
    std::int16_t row;
    std::int16_t start;
    std::int16_t limit;
    int blanks;  // cleared from (row, 2) before the prompt; 44 from column 1 for the call
    const char* prompt;
    int promptColumn;
};

// Reports start and end at column 11: the first character is echoed there, the cursor moves to 12,
// and the second key completes the entry without Enter.
constexpr EntryGeometry GEOMETRY[] = {
    {FIELD_CALL, 5, 9, 20, 44, "CALL:?", 2},
    {FIELD_REPORT, 5, 11, 11, 39, "REPORT:?", 2},
    {FIELD_ROGER_REPORT, 5, 11, 11, 36, "REPORT:?", 2},
    {FIELD_CQ_LETTERS, 5, 18, 18, 17, "LETTERS: CQ??", 2},
    {FIELD_TEXT, 5, 14, 54, 0, "INPUT TEXT:", 2},
    {FIELD_SPEED, 8, 53, 55, 0, "Set speed:", 42},
    {FIELD_LOCATOR, 8, 56, 60, 0, "Set locator:", 42},
    {FIELD_RECEIVED, 18, 48, 78, 0, "Rcvd?:", 42},
};

// The number at the start of a text, as the PC's number reading takes it (0 when none).
long leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long value = 0;
    bool any = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        any = true;
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the value from overflowing on long input and makes it fit a 16-bit
        // field. "850x" gives 850, while a text starting with a letter or a minus sign gives 0.
        if (value > 32767) return 32767;
    }
    return any ? value : 0;
}

}  // namespace

void OperatingTerminal::setFunctionTraps(bool on) {
    for (int trap = 1; trap <= 10; ++trap) {
        // F8 is left out, so its trap stays as it was while a field is open.
        if (trap == 8) continue;
        if (on) {
            pc_.keyboard.keyTrapOn(trap);
        } else {
            pc_.keyboard.keyTrapStop(trap);
        }
    }
}

void OperatingTerminal::openEntry(std::int16_t fieldNumber) {
    FieldEntry& entry = records_.entry;
    console_.mouseHide();
    // The received text opened by an "L" read late in a transmit period keeps what was typed
    // after it.
    if (fieldNumber != FIELD_RECEIVED) console_.flushKeyboard();
    setFunctionTraps(false);
    for (const EntryGeometry& g : GEOMETRY) {
        if (g.fieldNumber != fieldNumber) continue;
        entry.fieldNumber = fieldNumber;
        entry.row = g.row;
        entry.startColumn = g.start;
        entry.limitColumn = g.limit;
        if ((fieldNumber == FIELD_REPORT || fieldNumber == FIELD_ROGER_REPORT) &&
            station_.usSReports == 1) {
            // A limit left of the start column puts the cursor past it from the beginning, so the
            // first key alone makes up the report and completes it.
            entry.limitColumn = 10;
        }
        if (g.blanks > 0) {
            printAt(5, fieldNumber == FIELD_CALL ? 1 : 2,
                    std::string(static_cast<std::size_t>(g.blanks), ' '), 11);
        }
        printAt(g.row, g.promptColumn, g.prompt, 11);
        break;
    }
    entry.cursorColumn = entry.startColumn;
    entry.editing = 1;
    entry.text.clear();
    printAt(entry.row, entry.cursorColumn, "_", 11);
    highlightKeyLabel();
}

bool OperatingTerminal::entryActive(bool timeEntryToo) {
    return records_.entry.editing != 0 || (timeEntryToo && records_.timeEntry.timeEntryActive != 0);
}

void OperatingTerminal::entryTurn(bool timeEntryToo) {
    // A field entry goes first; an open time entry waits and keeps its state until the field is
    // closed.
    if (records_.entry.editing != 0) {
        fieldEditorTurn();
    } else if (timeEntryToo && records_.timeEntry.timeEntryActive != 0) {
        timeEditorTurn();
    }
}

void OperatingTerminal::serviceEntries() {
    entryTurn(true);
}

void OperatingTerminal::fieldEditorTurn() {
    FieldEntry& entry = records_.entry;
    // The value 2 closes the field without reading a key and without applying its text.
    if (entry.editing == 2) {
        finishEntry();
        return;
    }
    const std::string key = console_.readKey();
    if (key.empty()) return;
    if (key == "\b") {
        if (entry.cursorColumn > entry.startColumn) {
            --entry.cursorColumn;
        }
        // The two blanks after the cursor mark wipe the removed character's place and the old
        // mark.
        printAt(entry.row, entry.cursorColumn, "_  ", 11);
        if (!entry.text.empty()) entry.text.pop_back();
        return;
    }
    // The key is added before it is looked at, so even Enter ends up in the text here. Received
    // text fills columns 48 to 78; its 32nd key is stored without echo and the line starts again,
    // unless it is Enter or the limit is reached.
    if (entry.cursorColumn > entry.limitColumn) {
        entry.text += key;
        if (entry.fieldNumber == FIELD_RECEIVED &&
            static_cast<int>(entry.text.size()) < RECEIVED_LIMIT && key != "\r") {
            // The received text goes on: the visible part starts again at column 48.
            printAt(18, 48, std::string(RECEIVED_LINE_WIDTH, ' '), 11);
            printAt(18, 48, "_", 11);
            entry.cursorColumn = entry.startColumn;
            return;
        }
        completeEntry();
        return;
    }
    if (key == "\r") {
        completeEntry();
        return;
    }
    const unsigned char code = static_cast<unsigned char>(key[0]);
    // Keys of more than one character and codes outside 32 to 122 are ignored; only the cursor
    // mark is drawn again.
    if (key.size() != 1 || code < 32 || code > 122) {
        printAt(entry.row, entry.cursorColumn, "_", 11);
        return;
    }
    printAt(entry.row, entry.cursorColumn, key + "_", 11);
    entry.text += key;
    ++entry.cursorColumn;
    // Received text closes by itself at 255 characters, even in the middle of a line.
    if (entry.fieldNumber == FIELD_RECEIVED &&
        static_cast<int>(entry.text.size()) >= RECEIVED_LIMIT) {
        completeEntry();
    }
}

void OperatingTerminal::completeEntry() {
    FieldEntry& entry = records_.entry;
    switch (entry.fieldNumber) {
        case FIELD_SPEED: {
            long speed = leadingNumber(entry.text);
            // An empty or unreadable entry reads as 0 and so becomes 40 too.
            if (speed < 40) speed = 40;
            station_.msSpeedLpm = static_cast<std::int16_t>(speed);
            // As the screen first shows it ("Speed:.. 1000  LPM"), the new speed in yellow.
            printAt(8, 2, "Speed:...       ", 7);
            printAt(8, 10, numberText(speed), 14);
            printAt(8, 17, "LPM", 7);
            // The keying times depend on the speed and have to be worked out again whenever it
            // changes.
            computeKeyingTiming(records_.timing, station_.msSpeedLpm, station_.cwIdSpeedLpm,
                                station_.speedIndex);
            break;
        }
        case FIELD_LOCATOR: {
            std::string candidate = entry.text;
            if (validateLocator(propagation_.locator, station_, candidate) !=
                LocatorVerdict::Accepted) {
                // A refused locator keeps the field open: the text and cursor start afresh,
                // editing stays set, and the return skips finishEntry, so the traps remain off.
                console_.beep();
                printAt(8, 56, std::string(7, ' '), 11);
                entry.cursorColumn = entry.startColumn;
                entry.text.clear();
                printAt(8, 56, "_", 11);
                return;
            }
            propagation_.path.partnerLocator = candidate;
            state_.partnerLocatorKnown = 1;
            printAt(8, 42, std::string(23, ' '), 7);
            refreshPathSummary();
            break;
        }
        case FIELD_RECEIVED:
            completeReceivedText();
            break;
        default:
            completeMessageEntry();
            break;
    }
    // The locator case has already cleared its prompt, before refreshing the path summary.
    if (entry.fieldNumber != FIELD_LOCATOR) printAt(8, 42, std::string(23, ' '), 7);
    finishEntry();
}

void OperatingTerminal::finishEntry() {
    FieldEntry& entry = records_.entry;
    // Rows 3 to 5 are shared with the message line, the assistant and the ping summary, so these
    // are drawn again once the prompt is wiped.
    if (entry.fieldNumber <= 8) {
        printAt(3, 11, std::string(68, ' '), 7);
        printAt(4, 2, std::string(75, ' '), 7);
        printAt(5, 2, std::string(75, ' '), 7);
        showMessageLine();
        showAssistant();
        showPingSummary();
    }
    if (entry.fieldNumber != FIELD_RECEIVED) entry.editing = 0;
    setFunctionTraps(true);
    highlightKeyLabel();
    console_.setColour(7, textBackground());
    console_.mouseShow();
}

void OperatingTerminal::completeReceivedText() {
    FieldEntry& entry = records_.entry;
    std::string text = entry.text;
    // Drops the Enter that fieldEditorTurn stores when it arrives past the last column; elsewhere
    // Enter never reaches the text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string typed = asciiLowerCase(text);
    noteConfirmedText(records_.contact, typed);
    // What the operator typed confirms the parts of the contact it holds.
    followContactCalls();
    assistant_.typed(typed);
    noteStanding();
    showAssistant();
    // The entries of a contact are joined by "+", so "ab" followed by "cd" is kept as "ab+cd".
    state_.receivedText = state_.receivedText.empty() ? typed : state_.receivedText + "+" + typed;
    for (int row = 12; row <= 18; ++row) printAt(row, 42, std::string(38, ' '), 7);
    // The lines move up before the new one is added, so that they always hold what is on
    // the screen and the redraw after the sked editor shows no line twice.
    ReceivedLines& lines = records_.receivedLines;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) lines[i] = lines[i + 1];
    const std::string& all = state_.receivedText;
    // The newest line shows the end of the whole joined text, not just this entry: of 40
    // characters it holds the 9th to the 40th.
    lines[5] =
        all.size() > RECEIVED_LINE_WIDTH ? all.substr(all.size() - RECEIVED_LINE_WIDTH) : all;
    showReceivedLines();
    // The size is taken after Enter was dropped, so only typed characters count.
    countReceivedBurst(records_.logCounters, text.size(), station_.msSpeedLpm);
    entry.editing = 0;
}

void OperatingTerminal::showReceivedLines() {
    for (std::size_t i = 0; i < records_.receivedLines.size(); ++i) {
        printAt(12 + static_cast<int>(i), 48, records_.receivedLines[i], 2);
    }
    console_.setColour(7, textBackground());
}

void OperatingTerminal::openTimeEntry() {
    // Cleared before the check, so a request made while another entry is open is dropped and not
    // carried out later.
    timeEntryRequest_ = false;
    if (entryActive(true)) return;
    TimeEntry& t = records_.timeEntry;
    t.timeRow = 7;
    t.timeStartColumn = TIME_TARGET_PC_CLOCK;
    t.timeCursorColumn = TIME_TARGET_PC_CLOCK;
    t.timeText.clear();
    t.timeEntryActive = 1;
    printAt(7, 42, "Set time", 11);
}

void OperatingTerminal::timeEditorTurn() {
    TimeEntry& t = records_.timeEntry;
    // A pending or refused step leaves the entry active, and the next turn carries on with it.
    // Only cancelling or accepting ends it and wipes the prompt.
    switch (timeEntryStep(console_, t, 11, textBackground())) {
        case TimeEntryStep::PENDING:
        case TimeEntryStep::REFUSED:
            return;
        case TimeEntryStep::CANCELLED:
            t.timeEntryActive = 0;
            printAt(7, 42, std::string(17, ' '), 7);
            return;
        case TimeEntryStep::ACCEPTED: {
            const int seconds = secondsOfTime(t.timeText);
            // Splits the seconds of the day again: 45296 gives 12 hours, 754 % 60 = 34 minutes and
            // 56 seconds.
            pc_.clock.setTimeOfDay(seconds / 3600, seconds / 60 % 60, seconds % 60);
            printAt(7, 42, std::string(20, ' '), 7);
            console_.setColour(7, textBackground());
            t.timeEntryActive = 0;
            return;
        }
    }
}

}  // namespace trelvik
