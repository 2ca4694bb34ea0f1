// SPDX-License-Identifier: GPL-3.0-or-later
// The trapped keys and mouse areas of the operating screen: message choices, F8, speed and
// locator entries, Ctrl+T, Ctrl+R, Alt+X, and the sked editor.

#include <array>

#include "logbook/qso_log.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "propagation/locator.h"
#include "terminal/contact_notes.h"
#include "terminal/messages.h"
#include "terminal/operating_terminal.h"
#include "terminal/ptt_hold.h"
#include "ui/console.h"

namespace trelvik {

namespace {}  // namespace

// Turns trapped keys and mouse clicks into messages, field entries and requests. A message key
// reaches chooseMessage, which either sets a ready message at once or opens an entry;
// completeMessageEntry later builds the message from the typed text, and both end in setMessage.
// Clicks come through pollOperatorInput and handleClick to the same methods. F8, the sked editor,
// and the time and received entries just raise a flag here, while restart and Alt+X leave by
// throwing. Handlers are bound first and the traps switched on afterwards.
void OperatingTerminal::installKeyHandlers() {
    Keyboard& keyboard = pc_.keyboard;
    for (int key = 1; key <= 7; ++key) {
        keyboard.onKeyTrap(key, [this, key] { chooseMessage(key); });
    }
    keyboard.onKeyTrap(8, [this] { onF8(); });
    keyboard.onKeyTrap(9, [this] { openEntry(FIELD_SPEED); });
    keyboard.onKeyTrap(10, [this] { openEntry(FIELD_LOCATOR); });
    for (int i = 0; i < 3; ++i) {
        // The PttHold lives until the lambda ends, so it spans the whole tune and is released even
        // if tune() throws.
        keyboard.onKeyTrap(TRAP_CTRL_T_FIRST + i, [this] {
            const PttHold ptt(pc_.rig());
            keyer_.tune();
        });
        keyboard.onKeyTrap(TRAP_CTRL_R_FIRST + i, [this] { restart(); });
    }
    for (int i = 0; i < 4; ++i) {
        keyboard.onKeyTrap(TRAP_ALT_X_FIRST + i, [this] {
            // The key goes up before the end-of-run work, so the line is not held down while that
            // runs or while the exception unwinds.
            keyer_.forceKeyUp();
            context_.endOfRun();
            throw EndOfRun{};
        });
    }
    const bool entryOpen = records_.entry.editing != 0;
    for (int trap = 1; trap <= 10; ++trap) {
        // F8 is switched on even with an entry open, since it can drop that entry. The other
        // function keys are left as they are then; onF8 brings them back through setFunctionTraps.
        if (trap == 8 || !entryOpen) keyboard.keyTrapOn(trap);
    }
    // One sweep from the first Ctrl+T trap to the last Alt+X trap: Ctrl+R is covered only if its
    // numbers lie between them.
    for (int trap = TRAP_CTRL_T_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap)
        keyboard.keyTrapOn(trap);
}

// Binds F1 to F7, F9 and Ctrl+T without switching a trap on or off. F8, F10, Ctrl+R and Alt+X are
// not touched here.
void OperatingTerminal::installReceiveHandlers() {
    Keyboard& keyboard = pc_.keyboard;
    for (int key = 1; key <= 7; ++key) {
        keyboard.onKeyTrap(key, [this, key] { chooseMessage(key); });
    }
    keyboard.onKeyTrap(9, [this] { openEntry(FIELD_SPEED); });
    for (int i = 0; i < 3; ++i) {
        keyboard.onKeyTrap(TRAP_CTRL_T_FIRST + i, [this] {
            const PttHold ptt(pc_.rig());
            keyer_.tune();
        });
    }
}

// Looser than the callable test in chooseMessage: "nobody" or a bare distance is enough, so after
// a CQ to nobody F4, F5 and F7 work while F2 and F3 beep.
bool OperatingTerminal::partnerKnown() const {
    return !state_.partnerCall.empty() || propagation_.path.qrbKm != 0;
}

void OperatingTerminal::setMessage(const std::string& message) {
    applyMessage(state_, message, console_.timeString());
}

void OperatingTerminal::chooseMessage(int key) {
    // The value 2, set below for messages that need no typing, does not block: another key may
    // replace such a message at once.
    if (records_.entry.editing == 1) return;  // the keys are suspended while an entry is open
    const bool callable = !state_.partnerCall.empty() && state_.partnerCall != "nobody";
    switch (key) {
        case 1: {
            // A locator set with F10 before any partner call is the coming partner's.
            const bool keepLocator =
                (!callable || state_.partnerCall == "NOCALL") && state_.partnerLocatorKnown != 0;
            // Copied before clearPartnerData so that it can be put back. With "NOCALL" and a known
            // locator it is kept; with a real call it is not.
            const std::string locator = propagation_.path.partnerLocator;
            clearPartnerData();
            if (keepLocator) {
                propagation_.path.partnerLocator = locator;
                state_.partnerLocatorKnown = 1;
            }
            openEntry(FIELD_CALL);
            return;
        }
        case 2:
            // In this switch break leads to the beep at the end, and return means the key was
            // accepted.
            if (!callable) break;
            openEntry(FIELD_REPORT);
            return;
        case 3:
            if (!callable) break;
            if (!state_.reportToSend.empty()) {
                setMessage(rogerReportMessage(state_, run_.runMyCall, station_.usSReports,
                                              station_.reportRepeats));
                records_.entry.fieldNumber = FIELD_ROGER_REPORT;
                records_.entry.editing = 2;
                return;
            }
            // Rogers without a report would be taken for final rogers: the message in use stays
            // until the report is in.
            openEntry(FIELD_ROGER_REPORT);
            return;
        case 4:
        case 5:
            if (!partnerKnown()) break;
            setMessage(key == 4 ? finalMessage(state_) : r73Message(state_));
            // Keys 4 and 5 serve directly as the field numbers of their messages.
            records_.entry.fieldNumber = static_cast<std::int16_t>(key);
            records_.entry.editing = 2;
            return;
        case 6:
            if (!partnerKnown()) {
                // A CQ to nobody: the path summary is for a typical distance.
                state_.partnerCall = "nobody";
                placePartnerAt(propagation_, station_, CQ_TYPICAL_QRB_KM);
                // The summary is not redrawn yet; completeMessageEntry does that once the CQ
                // letters are in.
                cqPathNew_ = true;
            }
            openEntry(FIELD_CQ_LETTERS);
            return;
        case 7:
            if (!partnerKnown()) break;
            openEntry(FIELD_TEXT);
            return;
        default:
            return;
    }
    console_.beep();
}

void OperatingTerminal::completeMessageEntry() {
    FieldEntry& entry = records_.entry;
    switch (entry.fieldNumber) {
        case FIELD_CALL: {
            if (entry.text.empty()) console_.beep();
            // The call must be stored before callsMessage, which builds its text from state_. An
            // empty entry beeps but still passes through these steps.
            setPartnerCall(state_, entry.text, run_.runMyCall);
            setMessage(callsMessage(state_, run_.runMyCall));
            refreshPathSummary();
            return;
        }
        case FIELD_REPORT:
            // Stored before the message is built, as reportMessage takes the report from state_.
            // Unlike the roger report below, an empty entry is taken too and replaces the former
            // report.
            state_.reportToSend = asciiUpperCase(entry.text);
            showReport();
            setMessage(
                reportMessage(state_, run_.runMyCall, station_.usSReports, station_.reportRepeats));
            return;
        case FIELD_ROGER_REPORT:
            if (entry.text.empty()) return;  // no report: the message stays
            state_.reportToSend = asciiUpperCase(entry.text);
            showReport();
            setMessage(rogerReportMessageAfterEntry(state_, run_.runMyCall, station_.usSReports,
                                                    station_.reportRepeats));
            return;
        case FIELD_CQ_LETTERS:
            setMessage(cqMessage(state_, entry.text, run_.runMyCall));
            if (cqPathNew_) {
                cqPathNew_ = false;
                refreshPathSummary();
            }
            return;
        case FIELD_TEXT:
            setMessage(freeTextMessage(entry.text));
            return;
        default:
            return;
    }
}

void OperatingTerminal::onF8() {
    // With no period cycle to act on, F8 leaves no request behind.
    if (loop_ == Loop::START_QUESTION || loop_ == Loop::IDLE) return;
    f8Request_ = true;
    FieldEntry& entry = records_.entry;
    // A received-text entry stays open: the request is raised but the typing is not thrown away.
    if (entry.editing != 0 && entry.fieldNumber != FIELD_RECEIVED) {
        // The open entry is dropped; its keys come back.
        entry.editing = 0;
        setFunctionTraps(true);
        console_.mouseShow();
    }
}

[[noreturn]] void OperatingTerminal::restart() {
    keyer_.forceKeyUp();
    pc_.setEndUnderWay(true);
    // Both records are written before the clearing below, because they draw on the partner call
    // and report; noteReportKeyed returns early once the call is empty.
    writeEndOfRunLog(console_, records_, station_.msLogOn, errors_, EndOfRunKind::RESTARTED);
    writeContactRecord(console_, records_, station_, propagation_, errors_);
    state_.skedInfoLine.clear();
    state_.partnerCall.clear();
    state_.iStart = false;
    state_.startAnswered = false;
    run_.skedStartTime.clear();
    run_.qrtTime.clear();
    clearPartnerData();
    records_.entry.fieldNumber = 0;
    state_.skedIsSsb = 0;
    console_.mouseHide();
    console_.setColour(0, 0);
    console_.clearScreen();
    throw RestartProgram{};
}

void OperatingTerminal::openSkedEditor() {
    // Cleared before the test, so a request made where no editor is set does not stay pending.
    skedEditorRequest_ = false;
    if (!context_.skedEditor) return;
    // The editor reads its own function keys; Ctrl+T, Ctrl+R and Alt+X do not act in it. All
    // their traps are off, so the editor reads them as keys it ignores and none is held back
    // to act when it is left.
    Keyboard& keyboard = pc_.keyboard;
    // One slot more than there are traps, so a trap number is its own index; slot 0 is unused.
    std::array<TrapState, Keyboard::TRAP_COUNT + 1> before{};
    for (int trap = 1; trap <= Keyboard::TRAP_COUNT; ++trap) {
        before[static_cast<std::size_t>(trap)] = keyboard.trapState(trap);
        if (trap <= 10 || trap >= TRAP_CTRL_T_FIRST) keyboard.keyTrapOff(trap);
    }
    keyer_.forceKeyUp();
    console_.mouseHide();
    context_.skedEditor();
    if (vga_) {
        console_.setGraphicsMode();
    } else {
        console_.setTextMode();
    }
    console_.setColour(7, 0);
    console_.clearScreen();
    for (int trap = 1; trap <= Keyboard::TRAP_COUNT; ++trap) {
        // Only traps that were on are switched on again, so those suspended by an open entry stay
        // suspended.
        if (before[static_cast<std::size_t>(trap)] == TrapState::ON) keyboard.keyTrapOn(trap);
    }
    applyBackgroundColour();
    console_.setColour(7, textBackground());
    console_.clearScreen();
    // The timing is derived from the station speeds, so it is worked out afresh in case they
    // changed in the editor.
    computeKeyingTiming(records_.timing, station_.msSpeedLpm, station_.cwIdSpeedLpm,
                        station_.speedIndex);
    // An SSB sked runs one-minute periods; set before the values are drawn so they show it.
    if (state_.skedIsSsb != 0) {
        run_.runPeriodMinutes = 1.0f;
        state_.periodSeconds = 60;
    }
    if (!state_.partnerCall.empty()) {
        // A CQ to nobody stays one: "nobody" is no call to write in capitals.
        if (state_.partnerCall != "nobody") {
            setPartnerCall(state_, state_.partnerCall, run_.runMyCall);
        }
        refreshPathSummary();
    } else {
        drawOperatingScreen();
        showOperatingValues();
    }
    showPhasePrompt();
    showReceivedLines();
    console_.mouseShow();
}

void OperatingTerminal::changeBackground(int step) {
    const int colour = console_.backgroundColour + step;
    // The range is 0 to 15 and does not wrap: a step of 1 from 15 gives 16, which beeps and keeps
    // 15.
    if (colour < 0 || colour > 15) {
        console_.beep();
        return;
    }
    console_.backgroundColour = static_cast<std::int16_t>(colour);
    applyBackgroundColour();
    if (!vga_) {
        console_.setColour(7, textBackground());
        console_.clearScreen();
    }
    drawOperatingScreen();
    showOperatingValues();
    printAt(3, 11, "SELECT F1, or Set LOCATOR   ", 14);
    printAt(4, 11, "or change background colour (arrow up/dwn) NOW!", 14);
}

void OperatingTerminal::pollOperatorInput() {
    showStandingProblems(false);
    showRigState();
    showClock(false);
    if (vga_) {
        console_.pollMouseVga();
    } else {
        console_.pollMouseText();
    }
    if (console_.mouse.mouseButton == 1) handleClick();
}

void OperatingTerminal::handleClick() {
    const int row = console_.mouse.mouseRow;
    const int column = console_.mouse.mouseColumn;
    const bool transmit = loop_ == Loop::TRANSMIT;
    // Tested first, so an open ping window takes clicks on rows 11 to 18, including the
    // received-text area on row 11.
    if (pingWindow_.open && row >= 11 && row <= 18) {
        pingWindowClick(row, column);
        return;
    }
    if (row == 11 && column >= 42 && column <= 74 && station_.msLogOn != 0 &&
        (loop_ == Loop::WAITING || loop_ == Loop::RECEIVE || transmit)) {
        receivedEntryRequest_ = true;
        return;
    }
    if (row < 20 || row > 22) return;
    // First and last column of F1 to F7, both included. Column 27 lies between F4 and F5 and
    // chooses nothing.
    static constexpr int KEY_COLUMNS[7][2] = {{2, 6},   {8, 12},  {14, 18}, {20, 25},
                                              {29, 33}, {34, 38}, {40, 45}};
    for (int key = 1; key <= 7; ++key) {
        if (column >= KEY_COLUMNS[key - 1][0] && column <= KEY_COLUMNS[key - 1][1]) {
            // Stricter than the keys: a click needs editing at 0, so it is ignored at 2, where
            // chooseMessage would accept the key.
            if (records_.entry.editing == 0) chooseMessage(key);
            return;
        }
    }
    if (column >= 47 && column <= 50) {
        // While transmitting, rows 20 to 22 all act as F8; otherwise just row 21 does. This stands
        // before the entry test, so F8 can be clicked with an entry open.
        if (transmit || row == 21) onF8();
        return;
    }
    if (records_.entry.editing != 0) return;
    if (column >= 55 && column <= 60) openEntry(FIELD_SPEED);
    if (column >= 62 && column <= 66) openEntry(FIELD_LOCATOR);
    // Speed and locator may be opened during a transmission; the time entry and the sked editor
    // may not.
    if (transmit) return;
    if (column >= 68 && column <= 72) timeEntryRequest_ = true;
    if (column >= 74 && column <= 79) skedEditorRequest_ = true;
}

}  // namespace trelvik
