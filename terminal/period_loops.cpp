// SPDX-License-Identifier: GPL-3.0-or-later
// The run through the phases that the sequencer's rules give, the actions on the way, the
// waiting loop with the sked alarm and the receive period up to the boundary of the own one.

#include "terminal/period_loops.h"

#include <cmath>

#include "keyer/keying_priority.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/text/ascii.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "terminal/period_clock.h"
#include "terminal/terminal_keys.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Drives the terminal as a state machine. run hands each event to sequencerStep, carries out the
// step's actions and enters the loop of the next phase, which blocks until it returns the next
// event. The phases pass values on through members and the shared records: a transmission's
// periodEndUtc_ becomes the receiveStartUtc_ that ownPeriodBegins compares with, and endTonesDue_
// goes from carryOut to receivePeriod. Screen work and operator entries are served from inside the
// loops through screen_.
constexpr float LATE_TIMER = 86390.0f;
constexpr std::int16_t PERIOD_NUMBER_WRAP = 30000;

// After 30000 comes 1, not 0, which keeps the number within 16 bits.
void countPeriod(std::int16_t& periodNumber) {
    periodNumber =
        periodNumber >= PERIOD_NUMBER_WRAP ? 1 : static_cast<std::int16_t>(periodNumber + 1);
}

}  // namespace

PeriodLoops::PeriodLoops(Console& console, StationParameters& station, TerminalRecords& records,
                         PeriodScreen& screen)
    : console_(console),
      pc_(console.pc()),
      station_(station),
      records_(records),
      state_(records.state),
      run_(records.run),
      screen_(screen),
      keyer_(console.pc(), records.timing, records.machineClass, station) {
    // The keyer calls back through this address in its gaps, so the object must stay in place; its
    // copying is deleted.
    keyer_.setService(this);
}

[[noreturn]] void PeriodLoops::run() {
    SequencerState phase = SequencerState::WAITING;
    SequencerEvent event = waitingLoop();
    for (;;) {
        const SequencerStep step = sequencerStep(phase, event, state_.iStart);
        if (phase == SequencerState::RECEIVE && step.next != SequencerState::RECEIVE) {
            // The one place where every receive period ends, before what follows it begins.
            endListening();
            screen_.receivePeriodEnds(step.next == SequencerState::TRANSMIT);
        }
        // After the receive period has ended and before the next phase, which reads what is set
        // here, such as the period number and the start times.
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

// The order of the tests decides, not that of the bits. The log is written before the number moves
// on and the texts are cleared, and the sked wait is over before any later clock is read.
// FIRST_PERIOD together with COUNT_BEFORE_PERIOD gives number 2.
void PeriodLoops::carryOut(std::uint32_t actions) {
    if ((actions & WRITE_PERIOD_LOG) != 0) screen_.logOwnPeriod();
    if ((actions & COUNT_AFTER_PERIOD) != 0) countPeriod(state_.periodNumber);
    if ((actions & CLEAR_PERIOD_TEXTS) != 0) {
        state_.lastSentText.clear();
        state_.receivedText.clear();
    }
    if ((actions & RECEIVE_FROM_BOUNDARY) != 0) {
        // The planned boundary, not the present time: if the transmission stops shortly before it,
        // that boundary equals receiveStartUtc_ and does not start another transmission.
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
        // A reading such as 86395, in the last ten seconds of the day, is stored as 0;
        // periodStartTimer keeps the reading itself.
        state_.txStartTimer = timer > LATE_TIMER ? 0.0f : timer;
        state_.periodStartTimer = timer;
        txStartUtc_ = pc_.clock.utcMicros();
    }
    if ((actions & COUNT_BEFORE_PERIOD) != 0) countPeriod(state_.periodNumber);
}

// The keyer's total runs on and only the mark moves, so each call uses up the count: a second call
// straight after gives 0 unless new stalls came.
long PeriodLoops::takeStalls() {
    const long stalls = keyer_.stalls() - stallsAtPeriodStart_;
    stallsAtPeriodStart_ = keyer_.stalls();
    return stalls;
}

bool PeriodLoops::entryActive(bool timeEntryToo) {
    return screen_.entryActive(timeEntryToo);
}

void PeriodLoops::entryTurn(bool timeEntryToo) {
    screen_.entryTurn(timeEntryToo);
}

SequencerEvent PeriodLoops::waitingLoop() {
    screen_.loopBegins(TerminalLoop::WAITING);
    // A first start without a sked time stands by until the next period boundary (or F8):
    // nothing has started before it. A pause ("P") waits for F8 or the sked start.
    const bool firstStart = state_.phase == PHASE_WAITING;
    screen_.showPhaseLabel();
    for (;;) {
        const std::string time = console_.timeString();
        // Derived anew at each pass, so a sked time changed by an entry takes effect at once.
        if (!run_.skedStartTime.empty()) state_.alarmTime = alarmTimeFor(run_.skedStartTime);
        screen_.pollOperatorInput();
        screen_.serviceEntries();
        if (firstStart && run_.skedStartTime.empty() && !state_.manualMode &&
            isPeriodBoundary(secondsOfTime(time), state_.periodSeconds)) {
            return SequencerEvent::BOUNDARY;
        }
        if (screen_.takeF8()) return SequencerEvent::F8;
        // Times are compared as text for equality, so a pass must fall within the very second.
        // alarmOn keeps later passes of that second from raising the alarm again.
        if (!state_.alarmTime.empty() && time == state_.alarmTime && !state_.alarmOn) {
            state_.alarmOn = true;
            screen_.showBanner();  // the clock is checked again before the sked starts
        }
        if (!run_.skedStartTime.empty() && time == run_.skedStartTime &&
            console_.dateString() == run_.skedStartDate) {
            return SequencerEvent::SKED_START;
        }
        screen_.refreshOnSecond(time, false);
        std::string key;
        // While an entry is open the keyboard is not read here, and the empty key matches none of
        // the tests below.
        if (!entryActive(true)) key = asciiUpperCase(console_.readKey());
        if (state_.alarmOn) {
            screen_.soundAlarm();
            if (key == KEY_SPACE) {
                state_.alarmOn = false;
                screen_.alarmAcknowledged();
            }
        }
        screen_.actOnEntryKeys(key);
    }
}

void PeriodLoops::skedStartWait() {
    // The counter goes on from where the previous such wait of the run stopped.
    const float counts = records_.timing.loopScale * 50000.0f;
    float& counter = records_.skedStartWaitCounter;
    // With loopScale 1 and a counter of 0 this is 50001 passes, and the counter then stands at
    // 50001. A further wait at the same scale has 0 passes left and ends at once.
    const float passes = std::floor(counts) + 1.0f - counter;
    if (passes > 0.0f) {
        std::int64_t left = busyLoopMicros(passes - 1.0f, station_.speedIndex);
        // Trapped keys are served during the wait.
        while (left > 0) {
            // Slices of at most 10 ms: 25000 microseconds are waited as 10000, 10000 and 5000,
            // with service after each.
            const std::int64_t step = left < 10000 ? left : 10000;
            pc_.clock.waitMicros(step);
            left -= step;
            pc_.service();
        }
        counter += passes;
    }
}

SequencerEvent PeriodLoops::receivePeriod() {
    screen_.loopBegins(TerminalLoop::RECEIVE);
    // The key is released first, however the phase before ended.
    keyer_.forceKeyUp();
    screen_.receivePeriodBegins();
    state_.phase = PHASE_RECEIVE;
    // The receiver is heard from the period's start on.
    beginListening();
    if (endTonesDue_) {
        // Cleared before sounding, so the tones come once per request; carryOut sets the flag only
        // for 60-second periods.
        endTonesDue_ = false;
        console_.tone(600.0, 3.0);
        console_.tone(SILENT_TONE_HZ, 1.0);
        console_.tone(600.0, 1.0);
        console_.tone(SILENT_TONE_HZ, 1.0);
        console_.tone(600.0, 3.0);
    }
    screen_.showReceivePeriod();
    // Tones and drawing take time, so the boundary may already have come. It is tested before the
    // QRT time and therefore goes first.
    if (ownPeriodBegins()) return SequencerEvent::BOUNDARY;
    // Tested once per receive period, at its start, so a QRT time that passes later takes effect
    // only in a following one, while its window lasts.
    if (!run_.qrtTime.empty() && qrtTimeReached(console_.timeString(), run_.qrtTime)) {
        screen_.endOfRun();
        // run has no return; the exception is what leaves its loop.
        throw EndOfRun{};
    }
    screen_.installReceiveHandlers();
    for (;;) {
        screen_.pollOperatorInput();
        screen_.serviceEntries();
        serviceListening();
        screen_.makeRoomForEntries();
        if (screen_.takeF8()) return SequencerEvent::F8;
        std::string key;
        if (!entryActive(true)) {
            key = screen_.keyWhileReceiving(asciiUpperCase(console_.readKey()));
        }
        // Kept for the next own period.
        if (key == "E") endSignRequested_ = true;
        // "B" and "P" leave at once and never reach actOnEntryKeys, whereas "E" goes on to it.
        if (key == "B") return SequencerEvent::B_KEY;
        if (key == "P") return SequencerEvent::PAUSE;
        screen_.actOnEntryKeys(key);
        screen_.refreshOnSecond(console_.timeString(), true);
        if (ownPeriodBegins()) return SequencerEvent::BOUNDARY;
    }
}

// Also refreshes the clock code and the progress bar, even in manual mode, where the answer is
// always false.
bool PeriodLoops::ownPeriodBegins() {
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

void PeriodLoops::updateClockCode() {
    state_.clockCode = clockCodeOf(console_.timeString(), state_.periodSeconds);
    screen_.drawProgressBar();
}

}  // namespace trelvik
