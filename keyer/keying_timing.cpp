// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/keying_timing.h"

#include <cmath>

namespace trelvik {

// Derives the dot and dash lengths of both speeds, and converts loop counts back to time. The
// microsecond dot is a whole-number division, 6000000 / 7 giving 857142, and the dash is three
// times that result, so the ratio stays exact.
void computeKeyingTiming(KeyingTiming& timing, int msSpeedLpm, int cwIdSpeedLpm, float speedIndex) {
    const int ms = msSpeedLpm < 1 ? 1 : msSpeedLpm;
    const int id = cwIdSpeedLpm < 1 ? 1 : cwIdSpeedLpm;
    timing.msDotMicros = 6000000 / ms;
    timing.msDashMicros = 3 * timing.msDotMicros;
    timing.idDotMicros = 6000000 / id;
    timing.idDashMicros = 3 * timing.idDotMicros;
    timing.loopScale = speedIndex / 10.5f;
    timing.msDotLoops = static_cast<float>(97500 / ms) * timing.loopScale;
    timing.msDashLoops = 3.0f * timing.msDotLoops;
    timing.idDotLoops = timing.loopScale / static_cast<float>(id) * 97440.0f;
    timing.idDashLoops = 3.0f * timing.idDotLoops;
}

std::int64_t busyLoopMicros(float counts, float speedIndex) {
    // Written as negated tests so that a NaN, which fails every comparison, also gives 0.
    if (!(counts >= 0.0f) || !(speedIndex > 0.0f)) return 0;
    const double passes = std::floor(static_cast<double>(counts)) + 1.0;
    return static_cast<std::int64_t>(
        std::llround(passes * 0.72e6 / (1300.0 * static_cast<double>(speedIndex))));
}

}  // namespace trelvik
