// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/period_sequencer.h"

namespace trelvik {

namespace {

// RECEIVE answers F8 without this bit, so both transmit timers run on there.
constexpr std::uint32_t NEW_TRANSMISSION = START_TRANSMIT_CLOCK;
constexpr std::uint32_t RECEIVE_FIRST = FIRST_PERIOD | RECEIVE_FROM_NOW;

// B_KEY, PAUSE and PERIOD_END fall to the default and leave the wait running.
SequencerStep fromWaiting(SequencerEvent event, bool transmitsFirst) {
    switch (event) {
        case SequencerEvent::BOUNDARY:
        case SequencerEvent::F8:
            // "N": the partner's period comes first.
            if (transmitsFirst) return {SequencerState::TRANSMIT, NEW_TRANSMISSION};
            return {SequencerState::RECEIVE, RECEIVE_FIRST};
        case SequencerEvent::SKED_START:
            if (transmitsFirst) return {SequencerState::TRANSMIT, NEW_TRANSMISSION};
            // The wait is added only when receiving first; a sked start that transmits first gets
            // the same step as BOUNDARY or F8.
            return {SequencerState::RECEIVE, SKED_START_WAIT | RECEIVE_FIRST};
        default:
            return {SequencerState::WAITING, NO_ACTION};
    }
}

// Needs no transmitsFirst: the count that depends on it is added in sequencerStep, whichever event
// leads to TRANSMIT.
SequencerStep fromReceive(SequencerEvent event) {
    switch (event) {
        case SequencerEvent::BOUNDARY:
            return {SequencerState::TRANSMIT, NEW_TRANSMISSION};
        case SequencerEvent::F8:
            // Transmit now, the period still counted from the last own start.
            return {SequencerState::TRANSMIT, NO_ACTION};
        case SequencerEvent::B_KEY:
            return {SequencerState::TRANSMIT, NEW_TRANSMISSION | WITHOUT_IDENTIFICATION};
        case SequencerEvent::PAUSE:
            return {SequencerState::WAITING, NO_ACTION};
        default:
            return {SequencerState::RECEIVE, NO_ACTION};
    }
}

SequencerStep fromTransmit(SequencerEvent event, bool transmitsFirst) {
    switch (event) {
        case SequencerEvent::PERIOD_END: {
            std::uint32_t actions = WRITE_PERIOD_LOG | CLEAR_PERIOD_TEXTS | RECEIVE_FROM_BOUNDARY;
            // A station that received first starts at periodNumber 1 and gets 2 here, once its
            // first own period has run to its end. One that transmits first is counted on its next
            // entry to TRANSMIT, so counting here too would add 2 per round.
            if (!transmitsFirst) actions |= COUNT_AFTER_PERIOD;
            return {SequencerState::RECEIVE, actions};
        }
        case SequencerEvent::F8:
            // Cut short: what was received so far is logged again with the next period.
            return {SequencerState::RECEIVE, WRITE_PERIOD_LOG | RECEIVE_FROM_NOW};
        // Unlike PERIOD_END and F8, a pause asks for no log lines and no count.
        case SequencerEvent::PAUSE:
            return {SequencerState::WAITING, NO_ACTION};
        default:
            return {SequencerState::TRANSMIT, NO_ACTION};
    }
}

SequencerStep stepOf(SequencerState state, SequencerEvent event, bool transmitsFirst) {
    switch (state) {
        case SequencerState::WAITING:
            return fromWaiting(event, transmitsFirst);
        case SequencerState::RECEIVE:
            return fromReceive(event);
        case SequencerState::TRANSMIT:
            return fromTransmit(event, transmitsFirst);
    }
    // Reached only by a value outside the three enumerators, since each case returns.
    return {state, NO_ACTION};
}

}  // namespace

SequencerStep sequencerStep(SequencerState state, SequencerEvent event, bool transmitsFirst) {
    // The state comparison keeps an ignored event, such as BOUNDARY during TRANSMIT, from counting
    // the same period twice. From WAITING, F8 with transmitsFirst gives START_TRANSMIT_CLOCK |
    // COUNT_BEFORE_PERIOD, 128 + 512 = 640.
    SequencerStep step = stepOf(state, event, transmitsFirst);
    // A station that transmits first counts its periods as each own one begins.
    if (transmitsFirst && step.next == SequencerState::TRANSMIT && state != step.next) {
        step.actions |= COUNT_BEFORE_PERIOD;
    }
    return step;
}

}  // namespace trelvik
