// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/time/clock_sync.h"

#include <sys/timex.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Asks the kernel how well the system clock is kept and turns the answer into a banner text.
// readClockSync() makes the call and clockSyncFrom() reduces its result to a state.
// clockCheckText() then tests for an unreadable state, missing synchronisation and a large error,
// in that order.
constexpr char PLUS_MINUS = static_cast<char>(241);  // code page 437
constexpr std::size_t TEXT_LENGTH = 12;

std::string fitted(std::string text) {
    text.resize(TEXT_LENGTH, ' ');
    return text;
}

}  // namespace

ClockSyncState clockSyncFrom(int adjtimeResult, const timex& values) {
    ClockSyncState state;
    if (adjtimeResult < 0) {
        // errno must still be that of the failed call, so no other library call may come between
        // the two.
        state.problem = std::strerror(errno);
        return state;
    }
    state.readable = true;
    state.synchronised = adjtimeResult != TIME_ERROR && (values.status & STA_UNSYNC) == 0;
    state.estimatedErrorMicros = values.esterror;
    return state;
}

ClockSyncState readClockSync() {
    timex values{};
    values.modes = 0;
    const int result = ntp_adjtime(&values);
    return clockSyncFrom(result, values);
}

std::string clockCheckText(const ClockSyncState& state) {
    if (!state.readable) return fitted(" CLOCK ?");
    if (!state.synchronised) return fitted(" NO CLK SYNC");
    if (state.estimatedErrorMicros <= CLOCK_ERROR_LIMIT_MICROS) return BANNER_FREE_TEXT;
    const double seconds = static_cast<double>(state.estimatedErrorMicros) / 1e6;
    char figure[16] = {};
    // The limit is 9.95 because "%.1f" would turn 9.96 into "10.0", one character too many for the
    // twelve; 99.5 below guards "%.0f" likewise.
    if (seconds < 9.95) {
        std::snprintf(figure, sizeof figure, "%.1fs", seconds);
    } else if (seconds < 99.5) {
        std::snprintf(figure, sizeof figure, "%.0f s", seconds);
    } else {
        std::snprintf(figure, sizeof figure, "99+s");
    }
    return fitted(std::string(" CLOCK ") + PLUS_MINUS + figure);
}

std::string clockCheckText(Clock& clock) {
    if (clock.simulated()) return BANNER_FREE_TEXT;
    return clockCheckText(readClockSync());
}

}  // namespace trelvik
