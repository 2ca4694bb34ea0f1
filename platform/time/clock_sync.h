// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whether the system clock is kept on UT: the kernel's synchronisation state (the unsynchronised
// flag and the estimated error that chrony or another time daemon keeps up to date), and the
// text the operating screen's banner shows after "Compact Trelvik V4.4".

#include <cstdint>
#include <string>

struct timex;

namespace trelvik {

class Clock;

struct ClockSyncState {
    bool readable = false;      // the kernel answered
    bool synchronised = false;  // no unsynchronised flag, no clock error state
    std::int64_t estimatedErrorMicros = 0;
    std::string problem;  // why it could not be read
};

// Estimated errors above this lose a contact's first seconds.
inline constexpr std::int64_t CLOCK_ERROR_LIMIT_MICROS = 500000;
// The banner's text after "Compact Trelvik V4.4", when the clock is fine.
inline constexpr const char* BANNER_FREE_TEXT = " meteor CW  ";

// The state from what ntp_adjtime returned (its result and the filled structure).
ClockSyncState clockSyncFrom(int adjtimeResult, const timex& values);
// Reads the kernel's state now (read only: no mode bits set).
ClockSyncState readClockSync();
// Twelve characters for the banner: BANNER_FREE_TEXT when the clock is synchronised within
// CLOCK_ERROR_LIMIT_MICROS, else what is wrong (" NO CLK SYNC", " CLOCK ±2.0s", " CLOCK ?    ").
std::string clockCheckText(const ClockSyncState& state);
// The banner text for the clock the program runs on: a simulated clock is on UT by definition.
std::string clockCheckText(Clock& clock);

}  // namespace trelvik
