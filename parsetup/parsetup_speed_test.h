// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The computer speed index that calibrates the keyer's busy loops: N + 1 patterns of counted
// empty loops (390, 390, 130, 390 passes, RTS of COM2 on and off between them) are timed on the
// clock in whole seconds; N grows tenfold until they take 5 seconds; the index is
// N / (elapsed * 550) * 396.

#include <string_view>

#include "parsetup/parsetup_console.h"

namespace trelvik {

// How long one pass of a counted loop takes on the simulated clock. On the real clock the
// loops run for real and take what the machine needs.
struct SpeedTestMachine {
    double simulatedPassMicros = 0.72e6 / (1300.0 * 21.0);  // a machine of index 21
};

// "HH:MM:SS" as whole seconds since midnight.
long secondsSinceMidnight(std::string_view timeString);
// end - start in seconds; a test that ran across midnight gets the day added.
float elapsedSeconds(long startSeconds, long endSeconds);
float speedIndexFor(float n, float elapsedSeconds);

// The measurement with its progress stars at row 19, column 20.
float measureSpeedIndex(SetupConsole& console, const SpeedTestMachine& machine);

}  // namespace trelvik
