// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the terminal: the start question with its reminder beep, the first message,
// and then the period loops until the run ends.

#include <algorithm>
#include <cmath>

#include "keyer/keying_priority.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "terminal/contact_notes.h"
#include "terminal/messages.h"
#include "terminal/operating_terminal.h"
#include "terminal/period_clock.h"
#include "terminal/terminal_keys.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Counted in units of idDotLoops, which is added once for each pass. If that were 1000, the beep
// would come after some 50000 passes, about 50 seconds.
constexpr float START_QUESTION_BEEP_COUNT = 50000000.0f;

}  // namespace

// Since this is declared never to return, the period loops may be left only by an exception; a
// plain return from them would be undefined behaviour.
[[noreturn]] void OperatingTerminal::run() {
    startTerminal();
    loops_.run();
}

// The keying timing has to be computed before the start question, whose reminder beep counts with
// it. The screen is drawn before the question is printed on it, and the waiting phase is set only
// once a message has been chosen.
void OperatingTerminal::startTerminal() {
    // The sked start is meant for today when it is still to come, else for tomorrow.
    if (!run_.skedStartTime.empty()) {
        const std::string now = console_.timeString();
        const std::string today = console_.dateString();
        // Comparing the times as text works because both are HH:MM:SS with leading zeros. At
        // 21:10:00 a start of 20:30:00 is tomorrow's, one of 21:10:00 or later today's.
        run_.skedStartDate = now <= run_.skedStartTime ? today : tomorrowOf(today);
    }
    vga_ = station_.displayType == "VGA";
    if (!pc_.clock.simulated()) prepareForPreciseKeying();
    defineProgramKeyTraps(pc_.keyboard);
    computeKeyingTiming(records_.timing, station_.msSpeedLpm, station_.cwIdSpeedLpm,
                        station_.speedIndex);

    // Finnish stations may not transmit without identification.
    if (run_.runIdCall == "-") {
        // Both spellings are tested because only a call typed on the set-up screen is sure to be
        // in upper case; the station's own is taken over as it stands.
        const std::string prefix = run_.runMyCall.substr(0, 2);
        if (prefix == "OH" || prefix == "oh" || prefix == "OJ" || prefix == "oj") {
            console_.setColour(7, 0);
            console_.clearScreen();
            console_.print(" NO ID = EI SALLITTU TOIMINTO SUOMESSA! (RAM 6.15 b)", true);
            console_.print("", true);
            console_.print(
                " Nopeussuositus maksimi 80mki/min saatu THK:lta (Ruskalo) puhelimitse "
                "02-02-1993",
                true);
            console_.waitKeyOrClick();
            // Leaves once the notice has been acknowledged, so the period loops are never reached
            // with such a call and no identification.
            throw RestartProgram{};
        }
    }
    // A "-" gives an empty text, so the transmit period finds no identification characters to key.
    state_.idText = run_.runIdCall == "-" ? std::string() : "DE " + run_.runIdCall;

    state_.phase = PHASE_IDLE;
    records_.timing.letterGapFactor = 1.7f;
    makeMessageBlocks(state_, run_.runMyCall, station_.latitudeDeg, station_.longitudeDeg);
    applyBackgroundColour();
    console_.setColour(7, textBackground());
    console_.clearScreen();
    drawOperatingScreen();
    showOperatingValues();
    askStartQuestion();
    installKeyHandlers();

    // Tested after the start question, since the sked editor opened from there can also supply the
    // line. With a sked the calls message is chosen at once; without one the operator has to pick
    // a message.
    if (!state_.skedInfoLine.empty()) {
        setPartnerCall(state_, state_.partnerCall, run_.runMyCall);
        setMessage(callsMessage(state_, run_.runMyCall));
        showMessageLine();
    } else {
        selectFirstMessage();
    }
    installKeyHandlers();
    state_.phase = PHASE_WAITING;
}

// The reminder beep counts the loop's passes at about one a millisecond, as the polling loop
// ran them; an idle pass that slept for its input longer counts once for each millisecond.
void OperatingTerminal::countTowardsReminderBeep() {
    const std::int64_t now = pc_.clock.steadyMicros();
    // The first call has no earlier time to measure from and counts as one pass. After that whole
    // milliseconds count, but at least one: 300 microseconds give 1, 25400 give 25.
    const std::int64_t passes =
        reminderPassMicros_ < 0 ? 1 : std::max<std::int64_t>(1, (now - reminderPassMicros_) / 1000);
    reminderPassMicros_ = now;
    startQuestionCounter_ += records_.timing.idDotLoops * static_cast<float>(passes);
    if (startQuestionCounter_ > START_QUESTION_BEEP_COUNT) {
        console_.beep();
        startQuestionCounter_ = 0.0f;
    }
    // An idle wait ends in time for the beep.
    if (records_.timing.idDotLoops > 0.0f) {
        // The test above keeps this from dividing by zero.
        const double millis =
            (START_QUESTION_BEEP_COUNT - startQuestionCounter_) / records_.timing.idDotLoops;
        // Rounded up, plus a millisecond, because the count must pass the limit and not just reach
        // it: 2.5 milliseconds left give a wait of 4000 microseconds.
        pc_.wakeWithin(static_cast<std::int64_t>(std::ceil(millis)) * 1000 + 1000);
    }
}

// The outer loop prints the question again after the sked editor has been open; any answer but "S"
// ends it.
void OperatingTerminal::askStartQuestion() {
    loop_ = Loop::START_QUESTION;
    for (;;) {
        printAt(3, 11, std::string(68, ' '), 7);
        printAt(4, 11, std::string(68, ' '), 7);
        printAt(3, 11, "DO I START? (Y/*)                        ", 14);
        if (state_.skedInfoLine.empty()) {
            printAt(4, 11, "or hit S key to get sked from sked editor!", 14);
        }
        std::string answer;
        while (answer.empty()) {
            showClock(false);
            countTowardsReminderBeep();
            if (vga_) {
                console_.pollMouseVga();
            } else {
                console_.pollMouseText();
            }
            const MouseState& mouse = console_.mouse;
            if (mouse.mouseButton == 1) {
                // The question starts in column 11, which puts its "Y" in column 24 and its "*" in
                // column 26.
                if (mouse.mouseRow == 3 && mouse.mouseColumn == 24) answer = "Y";
                if (mouse.mouseRow == 3 && mouse.mouseColumn == 26) answer = "N";
                if (mouse.mouseRow >= 20 && mouse.mouseRow <= 22 && mouse.mouseColumn >= 74 &&
                    mouse.mouseColumn <= 79) {
                    answer = "S";
                }
            }
            // The keyboard is read only when no click has answered, so a key pressed meanwhile is
            // not taken and lost.
            if (answer.empty()) answer = asciiUpperCase(console_.readKey());
        }
        if (answer == "S") {
            openSkedEditor();
            continue;
        }
        // Every key other than "Y" means no, not just the "*" shown.
        state_.iStart = answer == "Y";
        state_.startAnswered = true;
        printAt(3, 11, std::string(42, ' '), 7);
        printAt(4, 11, std::string(42, ' '), 7);
        return;
    }
}

// Polls until a message text exists, whichever way it was chosen. The reminder beep goes on here
// only if a sked start time is set.
void OperatingTerminal::selectFirstMessage() {
    loop_ = Loop::IDLE;
    printAt(3, 11, "SELECT F1, or Set LOCATOR   ", 14);
    printAt(4, 11, "or change background colour (arrow up/dwn) NOW!", 14);
    while (state_.messageText.empty()) {
        if (!run_.skedStartTime.empty()) {
            countTowardsReminderBeep();
        }
        pollOperatorInput();
        serviceEntries();
        // The polls above may just have chosen the message; leaving now keeps the next key unread
        // for the loops that follow.
        if (!state_.messageText.empty()) break;
        std::string key;
        // While an entry is open the keys belong to it, so none is read here.
        if (!entryActive(true)) key = asciiUpperCase(console_.readKey());
        if (key == KEY_UP) changeBackground(1);
        if (key == KEY_DOWN) changeBackground(-1);
        actOnEntryKeys(key);
    }
}

}  // namespace trelvik
