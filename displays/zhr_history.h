// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The bar chart of a major shower's maximum ZHR by year, 1980..2010, on a logarithmic scale.

#include <array>
#include <cstdint>
#include <string>

#include "propagation/shower_records.h"

namespace trelvik {

class Console;

using ZhrHistoryRow = std::array<std::int16_t, ZHR_HISTORY_YEARS>;

// y = 300 - 40.5 ln v: 1 at the axis, 1000 near the frame's top.
double zhrHistoryY(double zhr);

// The chart without the wait (the mouse cursor hidden, the 640x350 mode).
void drawZhrHistory(Console& console, const std::string& showerName, const ZhrHistoryRow& history);
// The chart, then a wait for a key or a mouse button; returns with the mouse cursor hidden.
void showZhrHistory(Console& console, const std::string& showerName, const ZhrHistoryRow& history);

}  // namespace trelvik
