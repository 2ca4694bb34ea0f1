// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Burst statistics of the received-text entries, written on the end line of the QSO log.
// Start at 0 when the program starts; never reset during a run.

#include <cstdint>

namespace trelvik {

struct QsoLogCounters {
    std::int16_t burstCount = 0;
    std::int16_t pingCount = 0;
    float longestBurstSec = 0.0f;
};

}  // namespace trelvik
