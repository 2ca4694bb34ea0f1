// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rules of the automatic sequencer: on an event of the clock, the keys or the keying, which
// phase comes next and what the terminal does on the way. A function of its inputs alone, so
// that each rule is one row of a table; the operating terminal runs the phases and carries out
// the actions.

#include <cstdint>

namespace trelvik {

enum class SequencerState { WAITING, RECEIVE, TRANSMIT };

enum class SequencerEvent {
    BOUNDARY,    // a period boundary: the first one of a start without sked time, or, in a
                 // receive period, one later than its start
    SKED_START,  // the sked start time on its date
    F8,          // F8 or its label
    B_KEY,       // "B": transmit now without the identification
    PAUSE,       // "P": back to the waiting loop
    PERIOD_END,  // the transmit period's end boundary has come
};

// What the terminal does on the way, in this order.
enum SequencerAction : std::uint32_t {
    NO_ACTION = 0,
    WRITE_PERIOD_LOG = 1u << 0,       // the own period's log lines
    COUNT_AFTER_PERIOD = 1u << 1,     // periodNumber + 1 (a station that received first)
    CLEAR_PERIOD_TEXTS = 1u << 2,     // lastSentText and receivedText
    RECEIVE_FROM_BOUNDARY = 1u << 3,  // the receive period starts at the end boundary
    RECEIVE_FROM_NOW = 1u << 4,       // ... or now, and a boundary under way does not count
    SKED_START_WAIT = 1u << 5,        // the busy wait before receiving first at a sked start
    FIRST_PERIOD = 1u << 6,           // periodNumber 1, the progress bar from now
    START_TRANSMIT_CLOCK = 1u << 7,   // txStartTimer and periodStartTimer from now
    WITHOUT_IDENTIFICATION = 1u << 8,
    COUNT_BEFORE_PERIOD = 1u << 9,  // periodNumber + 1 (a station that transmitted first)
};

struct SequencerStep {
    SequencerState next = SequencerState::WAITING;
    std::uint32_t actions = NO_ACTION;
};

// transmitsFirst: the answer "Y" to "DO I START? (Y/*)". An event that does not apply in the
// state leaves it as it is.
SequencerStep sequencerStep(SequencerState state, SequencerEvent event, bool transmitsFirst);

}  // namespace trelvik
