// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The bar chart of the daily meteor count averages of one month, from "msdata/AVR##.txt".

#include <filesystem>
#include <string>

namespace trelvik {

class Console;

// "January" .. "December"; "" outside 1..12.
std::string monthName(int month);

// Month 1..12: the chart, then a wait for a key. A missing file clears the screen, shows its
// lines and ends the program; an unreadable one ends it with its own line.
void showMonthlyAverages(Console& console, const std::filesystem::path& dataDirectory, int month);

}  // namespace trelvik
