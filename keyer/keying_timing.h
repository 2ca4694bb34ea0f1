// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Element lengths of the keyer at the two speeds, as microseconds (AT class, timed waits) and
// as busy-loop counts (XT class).

#include <cstdint>

namespace trelvik {

enum class MachineClass : std::int16_t { XT_CLASS = 1, AT_CLASS = 2 };
inline constexpr MachineClass XT_CLASS = MachineClass::XT_CLASS;
inline constexpr MachineClass AT_CLASS = MachineClass::AT_CLASS;

struct KeyingTiming {
    std::int32_t msDotMicros = 0;
    std::int32_t msDashMicros = 0;
    std::int32_t idDotMicros = 0;
    std::int32_t idDashMicros = 0;
    float loopScale = 0.0f;
    float msDotLoops = 0.0f;
    float msDashLoops = 0.0f;
    float idDotLoops = 0.0f;
    float idDashLoops = 0.0f;
    float letterGapFactor = 1.7f;
};

// Fills every field but letterGapFactor. Speeds below 1 are taken as 1 (no division by zero
// from an edited station file).
void computeKeyingTiming(KeyingTiming& timing, int msSpeedLpm, int cwIdSpeedLpm, float speedIndex);

// Microseconds that a busy loop of `counts` takes: floor(counts) + 1 passes of
// 0.72 / (1300 * speedIndex) s each. 0 for a negative count.
std::int64_t busyLoopMicros(float counts, float speedIndex);

}  // namespace trelvik
