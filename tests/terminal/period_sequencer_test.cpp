// SPDX-License-Identifier: GPL-3.0-or-later
// The sequencer's rules as a table: (phase, event, answer to "DO I START?") -> (next phase,
// actions).

#include <gtest/gtest.h>

#include "terminal/period_sequencer.h"

namespace trelvik {
namespace {

using S = SequencerState;
using E = SequencerEvent;

constexpr std::uint32_t NEW_TX = START_TRANSMIT_CLOCK;
constexpr std::uint32_t COUNT = COUNT_BEFORE_PERIOD;  // a station that transmitted first
constexpr std::uint32_t FIRST_RX = FIRST_PERIOD | RECEIVE_FROM_NOW;
constexpr std::uint32_t PERIOD_DONE = WRITE_PERIOD_LOG | CLEAR_PERIOD_TEXTS | RECEIVE_FROM_BOUNDARY;

TEST(PeriodSequencer, EveryRule) {
    const struct {
        S state;
        E event;
        bool transmitsFirst;
        S next;
        std::uint32_t actions;
    } rules[] = {
        // The first start: the first boundary, F8 or the sked start; "N" receives first.
        {S::WAITING, E::BOUNDARY, true, S::TRANSMIT, NEW_TX | COUNT},
        {S::WAITING, E::BOUNDARY, false, S::RECEIVE, FIRST_RX},
        {S::WAITING, E::F8, true, S::TRANSMIT, NEW_TX | COUNT},
        {S::WAITING, E::F8, false, S::RECEIVE, FIRST_RX},
        {S::WAITING, E::SKED_START, true, S::TRANSMIT, NEW_TX | COUNT},
        {S::WAITING, E::SKED_START, false, S::RECEIVE, SKED_START_WAIT | FIRST_RX},
        // A boundary after the receive period's start; F8 keeps the period's clock; "B".
        {S::RECEIVE, E::BOUNDARY, true, S::TRANSMIT, NEW_TX | COUNT},
        {S::RECEIVE, E::BOUNDARY, false, S::TRANSMIT, NEW_TX},
        {S::RECEIVE, E::F8, true, S::TRANSMIT, COUNT},
        {S::RECEIVE, E::F8, false, S::TRANSMIT, NO_ACTION},
        {S::RECEIVE, E::B_KEY, false, S::TRANSMIT, NEW_TX | WITHOUT_IDENTIFICATION},
        {S::RECEIVE, E::B_KEY, true, S::TRANSMIT, NEW_TX | WITHOUT_IDENTIFICATION | COUNT},
        {S::RECEIVE, E::PAUSE, true, S::WAITING, NO_ACTION},
        // The end boundary: logged, counted after the period by a station that received first.
        {S::TRANSMIT, E::PERIOD_END, true, S::RECEIVE, PERIOD_DONE},
        {S::TRANSMIT, E::PERIOD_END, false, S::RECEIVE, PERIOD_DONE | COUNT_AFTER_PERIOD},
        // F8 cuts it short: logged, nothing counted or emptied, received from now.
        {S::TRANSMIT, E::F8, false, S::RECEIVE, WRITE_PERIOD_LOG | RECEIVE_FROM_NOW},
        {S::TRANSMIT, E::PAUSE, true, S::WAITING, NO_ACTION},
        // Events that do not apply change nothing.
        {S::WAITING, E::PERIOD_END, true, S::WAITING, NO_ACTION},
        {S::WAITING, E::B_KEY, true, S::WAITING, NO_ACTION},
        {S::RECEIVE, E::SKED_START, false, S::RECEIVE, NO_ACTION},
        {S::TRANSMIT, E::BOUNDARY, true, S::TRANSMIT, NO_ACTION},
        {S::TRANSMIT, E::B_KEY, true, S::TRANSMIT, NO_ACTION},
    };
    for (const auto& r : rules) {
        const SequencerStep step = sequencerStep(r.state, r.event, r.transmitsFirst);
        EXPECT_EQ(step.next, r.next) << static_cast<int>(r.state) << " "
                                     << static_cast<int>(r.event) << " " << r.transmitsFirst;
        EXPECT_EQ(step.actions, r.actions) << static_cast<int>(r.state) << " "
                                           << static_cast<int>(r.event) << " " << r.transmitsFirst;
    }
}

}  // namespace
}  // namespace trelvik
