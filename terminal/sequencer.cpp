// SPDX-License-Identifier: GPL-3.0-or-later
// The period clock and the automatic sequencer: the start of the terminal, the start
// question, the waiting phase with the sked alarm and the receive period, and the run through
// the phases that the sequencer's rules give.

#include <algorithm>
#include <cmath>

#include "keyer/keying_priority.h"
#include "logbook/qso_log.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "terminal/contact_notes.h"
#include "terminal/messages.h"
#include "terminal/operating_terminal.h"
#include "terminal/period_clock.h"
#include "terminal/period_sequencer.h"
#include "terminal/terminal_keys.h"
#include "ui/console.h"

namespace trelvik {

namespace {

constexpr float START_QUESTION_BEEP_COUNT = 50000000.0f;
// Seconds since midnight; a transmit period starting later than this is treated as starting at
// midnight.
constexpr float LATE_TIMER = 86390.0f;
constexpr std::int16_t PERIOD_NUMBER_WRAP = 30000;

// Runs 29999, 30000, 1, so the 16-bit number cannot overflow and does not come back to 0.
void countPeriod(std::int16_t& periodNumber) {
    periodNumber =
        periodNumber >= PERIOD_NUMBER_WRAP ? 1 : static_cast<std::int16_t>(periodNumber + 1);
}

}  // namespace

[[noreturn]] void OperatingTerminal::run() {
    startTerminal();
    SequencerState phase = SequencerState::WAITING;
    SequencerEvent event = waitingLoop();
    for (;;) {
        const SequencerStep step = sequencerStep(phase, event, state_.iStart);
        if (phase == SequencerState::RECEIVE && step.next != SequencerState::RECEIVE) {
            receivePeriodEnds(step.next);
        }
        carryOut(step.actions);
        phase = step.next;
        switch (phase) {
            case SequencerState::WAITING:
                event = waitingLoop();
                break;
            case SequencerState::RECEIVE:
                event = receivePeriod();
                break;
            case SequencerState::TRANSMIT:
                event = transmitPeriod(step.actions);
                break;
        }
    }
}

void OperatingTerminal::receivePeriodEnds(SequencerState next) {
    endListening();
    endReceivePeriod(next == SequencerState::TRANSMIT);
}

void OperatingTerminal::carryOut(std::uint32_t actions) {
    if ((actions & WRITE_PERIOD_LOG) != 0) {
        takeKeyingStalls();
        writePeriodLog(console_, records_, station_.msLogOn, errors_);
        redrawAfterError();
    }
    if ((actions & COUNT_AFTER_PERIOD) != 0) countPeriod(state_.periodNumber);
    if ((actions & CLEAR_PERIOD_TEXTS) != 0) {
        state_.lastSentText.clear();
        state_.receivedText.clear();
    }
    if ((actions & RECEIVE_FROM_BOUNDARY) != 0) {
        receiveStartUtc_ = periodEndUtc_;
        state_.periodStartTimer = console_.timer();
        endTonesDue_ = state_.periodSeconds == 60;
    }
    if ((actions & SKED_START_WAIT) != 0) skedStartWait();
    if ((actions & RECEIVE_FROM_NOW) != 0) receiveStartUtc_ = pc_.clock.utcMicros();
    if ((actions & FIRST_PERIOD) != 0) {
        state_.periodNumber = 1;
        state_.periodStartTimer = console_.timer();
    }
    if ((actions & START_TRANSMIT_CLOCK) != 0) {
        const float timer = console_.timer();
        state_.txStartTimer = timer > LATE_TIMER ? 0.0f : timer;
        state_.periodStartTimer = timer;
        txStartUtc_ = pc_.clock.utcMicros();
    }
    if ((actions & COUNT_BEFORE_PERIOD) != 0) countPeriod(state_.periodNumber);
}

// Prepares everything the period loops rely on, then asks the operator how to begin. The keying
// timing has to be computed before the start question, whose reminder beep counts with idDotLoops.
void OperatingTerminal::startTerminal() {
    // The sked start is meant for today when it is still to come, else for tomorrow.
    if (!run_.skedStartTime.empty()) {
        const std::string now = console_.timeString();
        const std::string today = console_.dateString();
        // Comparing as text works because the times have fixed width. With a start at 18:00:00,
        // 17:59:00 and 18:00:00 itself mean today, 18:00:01 means tomorrow.
        run_.skedStartDate = now <= run_.skedStartTime ? today : tomorrowOf(today);
    }
    vga_ = station_.displayType == "VGA";
    if (!pc_.clock.simulated()) prepareForPreciseKeying();
    defineProgramKeyTraps(pc_.keyboard);
    computeKeyingTiming(records_.timing, station_.msSpeedLpm, station_.cwIdSpeedLpm,
                        station_.speedIndex);

    // Finnish stations may not transmit without identification.
    if (run_.runIdCall == "-") {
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
            throw RestartProgram{};
        }
    }
    // An empty text makes the identification loop in transmitPeriod() send nothing.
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

    // A sked already names the partner, so the calls message can be set at once; without one the
    // operator has to choose a message first.
    if (!state_.skedInfoLine.empty()) {
        setPartnerCall(state_, state_.partnerCall, run_.runMyCall);
        setMessage(callsMessage(state_, run_.runMyCall));
        showMessageLine();
    } else {
        selectFirstMessage();
    }
    installKeyHandlers();
    // Tells waitingLoop() that this is the first start. A later pause arrives there with the
    // receive or transmit phase still set and so does not start on a period boundary.
    state_.phase = PHASE_WAITING;
}

// The reminder beep counts the loop's passes at about one a millisecond, as the polling loop
// ran them; an idle pass that slept for its input longer counts once for each millisecond.
void OperatingTerminal::countTowardsReminderBeep() {
    const std::int64_t now = pc_.clock.steadyMicros();
    // A negative time marks the first pass. A pass that slept 250 ms counts as 250, and one
    // shorter than a millisecond still counts as 1.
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
        // What is left of the count, divided by the count per pass, is the number of milliseconds
        // to go. With idDotLoops at 5000 the beep comes after about 10000 passes, or ten seconds.
        // The extra millisecond puts the wake-up just past the limit.
        const double millis =
            (START_QUESTION_BEEP_COUNT - startQuestionCounter_) / records_.timing.idDotLoops;
        pc_.wakeWithin(static_cast<std::int64_t>(std::ceil(millis)) * 1000 + 1000);
    }
}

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
                if (mouse.mouseRow == 3 && mouse.mouseColumn == 24) answer = "Y";
                if (mouse.mouseRow == 3 && mouse.mouseColumn == 26) answer = "N";
                if (mouse.mouseRow >= 20 && mouse.mouseRow <= 22 && mouse.mouseColumn >= 74 &&
                    mouse.mouseColumn <= 79) {
                    answer = "S";
                }
            }
            if (answer.empty()) answer = asciiUpperCase(console_.readKey());
        }
        if (answer == "S") {
            openSkedEditor();
            continue;
        }
        state_.iStart = answer == "Y";
        state_.startAnswered = true;
        printAt(3, 11, std::string(42, ' '), 7);
        printAt(4, 11, std::string(42, ' '), 7);
        return;
    }
}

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
        if (!state_.messageText.empty()) break;
        std::string key;
        if (!entryActive(true)) key = asciiUpperCase(console_.readKey());
        if (key == KEY_UP) changeBackground(1);
        if (key == KEY_DOWN) changeBackground(-1);
        actOnEntryKeys(key);
    }
}

SequencerEvent OperatingTerminal::waitingLoop() {
    loop_ = Loop::WAITING;
    // A first start without a sked time stands by until the next period boundary (or F8):
    // nothing has started before it. A pause ("P") waits for F8 or the sked start.
    const bool firstStart = state_.phase == PHASE_WAITING;
    showPhaseLabel();
    for (;;) {
        const std::string time = console_.timeString();
        if (!run_.skedStartTime.empty()) state_.alarmTime = alarmTimeFor(run_.skedStartTime);
        pollOperatorInput();
        serviceEntries();
        if (firstStart && run_.skedStartTime.empty() && !state_.manualMode &&
            isPeriodBoundary(secondsOfTime(time), state_.periodSeconds)) {
            return SequencerEvent::BOUNDARY;
        }
        if (f8Request_) {
            f8Request_ = false;
            return SequencerEvent::F8;
        }
        if (!state_.alarmTime.empty() && time == state_.alarmTime && !state_.alarmOn) {
            state_.alarmOn = true;
            showBanner();  // the clock is checked again before the sked starts
        }
        if (!run_.skedStartTime.empty() && time == run_.skedStartTime &&
            console_.dateString() == run_.skedStartDate) {
            return SequencerEvent::SKED_START;
        }
        refreshOnSecond(time, false);
        std::string key;
        if (!entryActive(true)) key = asciiUpperCase(console_.readKey());
        if (state_.alarmOn) {
            soundAlarm();
            if (key == KEY_SPACE) {
                printAt(14, 50, std::string(17, ' '), 7);
                state_.alarmOn = false;
                if (context_.acknowledgementTones) context_.acknowledgementTones();
            }
        }
        actOnEntryKeys(key);
    }
}

void OperatingTerminal::actOnEntryKeys(const std::string& key) {
    // The time entry and the sked editor not while transmitting; the received text once the
    // first message is chosen, with the log on.
    if (loop_ != Loop::TRANSMIT) {
        if (timeEntryRequest_ || key == KEY_PAGE_UP) openTimeEntry();
        if (skedEditorRequest_ || key == "S") openSkedEditor();
    }
    if (loop_ == Loop::IDLE) return;
    if (receivedEntryRequest_ || key == "L") {
        receivedEntryRequest_ = false;
        if (station_.msLogOn != 0 && !entryActive(false)) openEntry(FIELD_RECEIVED);
    }
}

void OperatingTerminal::soundAlarm() {
    console_.tone(400.0, 2.0);
    console_.tone(800.0, 2.0);
    console_.tone(1600.0, 2.0);
    console_.tone(SILENT_TONE_HZ, 6.0);
    const std::string time = console_.timeString();
    // The last digit of the seconds picks the colour, so the text changes each second: at 12:34:57
    // it is 7 + 4 = 11. The range is 4 to 13.
    const int colour = (time.empty() ? 0 : time.back() - '0') + 4;
    printAt(14, 50, "HIT SPACEBAR!", colour);
}

void OperatingTerminal::skedStartWait() {
    // The counter goes on from where the previous such wait of the run stopped.
    const float counts = records_.timing.loopScale * 50000.0f;
    float& counter = records_.skedStartWaitCounter;
    // With loopScale at 1 and the counter at 0 this gives 50001 passes. The counter then stands at
    // 50001, so the next sked start gets 0 passes and does not wait, unless loopScale has grown.
    const float passes = std::floor(counts) + 1.0f - counter;
    if (passes > 0.0f) {
        std::int64_t left = busyLoopMicros(passes - 1.0f, station_.speedIndex);
        // Trapped keys are served during the wait.
        while (left > 0) {
            const std::int64_t step = left < 10000 ? left : 10000;
            pc_.clock.waitMicros(step);
            left -= step;
            pc_.service();
        }
        counter += passes;
    }
}

void OperatingTerminal::refreshOnSecond(const std::string& time, bool alsoSecond20) {
    // The length test protects the substr() below. The remembered time limits the refresh to one
    // in a matching second, however many passes fall into it.
    if (time.size() < 8 || time == lastRefreshTime_) return;
    const std::string seconds = time.substr(6, 2);
    if (seconds == "05" || (alsoSecond20 && seconds == "20")) {
        lastRefreshTime_ = time;
        lightRefresh();
    }
}

SequencerEvent OperatingTerminal::receivePeriod() {
    loop_ = Loop::RECEIVE;
    keyer_.forceKeyUp();
    // A run that transmits first begins with its first own period.
    if (!state_.iStart) {
        notePeriodStart(records_.contact, console_.dateString(), console_.timeString());
    }
    state_.phase = PHASE_RECEIVE;
    // The receiver is heard from the period's start on.
    beginListening();
    if (endTonesDue_) {
        endTonesDue_ = false;
        console_.tone(600.0, 3.0);
        console_.tone(SILENT_TONE_HZ, 1.0);
        console_.tone(600.0, 1.0);
        console_.tone(SILENT_TONE_HZ, 1.0);
        console_.tone(600.0, 3.0);
    }
    showPhaseLabel();
    lightRefresh();
    clearProgressBar();
    showMessageLine();
    if (ownPeriodBegins()) return SequencerEvent::BOUNDARY;
    if (!run_.qrtTime.empty() && qrtTimeReached(console_.timeString(), run_.qrtTime)) {
        context_.endOfRun();
        throw EndOfRun{};
    }
    installReceiveHandlers();
    for (;;) {
        pollOperatorInput();
        serviceEntries();
        serviceListening();
        // Entries and the sked editor need the rows the ping window covers.
        if (pingWindow_.open &&
            (entryActive(false) || skedEditorRequest_ || receivedEntryRequest_)) {
            closePingWindow();
        }
        if (f8Request_) {
            f8Request_ = false;
            return SequencerEvent::F8;
        }
        std::string key;
        if (!entryActive(true)) key = pingWindowKey(asciiUpperCase(console_.readKey()));
        assistantKey(key);
        // Kept for the next own period.
        if (key == "E") endSignRequested_ = true;
        if (key == "B") return SequencerEvent::B_KEY;
        if (key == "P") return SequencerEvent::PAUSE;
        actOnEntryKeys(key);
        if (!pingWindow_.open) refreshOnSecond(console_.timeString(), true);
        if (ownPeriodBegins()) return SequencerEvent::BOUNDARY;
    }
}

bool OperatingTerminal::ownPeriodBegins() {
    updateClockCode();
    constexpr std::int64_t SECOND = 1000000;
    const std::int64_t second = pc_.clock.utcMicros() / SECOND;
    if (state_.manualMode ||
        !isPeriodBoundary(static_cast<int>(second % 86400), state_.periodSeconds)) {
        return false;
    }
    // Only a boundary that came after the receive period began: not the one it began at.
    return second * SECOND > receiveStartUtc_;
}

void OperatingTerminal::updateClockCode() {
    state_.clockCode = clockCodeOf(console_.timeString(), state_.periodSeconds);
    drawProgressBar();
}

void OperatingTerminal::drawProgressBar() {
    // The ping window covers the bar; it is drawn whole again when the window closes.
    if (!vga_ || pingWindow_.open) return;
    const float timer = console_.timer();
    float start = state_.periodStartTimer;
    // Past midnight the start is moved back a day: begun at 86395 and now at 5, it becomes -5 and
    // 10 seconds have passed.
    if (timer < start) start -= 86400.0f;
    const float periodSeconds = run_.runPeriodMinutes * 60.0f;
    if (periodSeconds <= 0.0f) return;
    const float fraction = (timer - start) / periodSeconds;
    // Past its end the full bar is left standing, and an unchanged fraction is not drawn again.
    if (fraction > 1.0f || fraction == lastBarFraction_) return;
    lastBarFraction_ = fraction;
    const int height = static_cast<int>(std::lround(fraction * 112.0f));
    console_.screen().filledBox(310, 249 - height, 318, 249, state_.phase == PHASE_RECEIVE ? 2 : 4);
    // An idle wait ends in time for the bar's next step.
    const float nextStep = (static_cast<float>(height) + 0.5f) / 112.0f * periodSeconds;
    pc_.wakeWithin(static_cast<std::int64_t>((nextStep - (timer - start)) * 1e6f) + 1000);
}

void OperatingTerminal::clearProgressBar() {
    lastBarFraction_ = -1.0f;
    // The ping window covers the bar (it may stay open into the next period); closing it
    // clears the bar.
    if (vga_ && !pingWindow_.open) {
        console_.screen().filledBox(310, 137, 318, 249, console_.backgroundColour);
    }
}

}  // namespace trelvik
