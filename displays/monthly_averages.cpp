// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/monthly_averages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "displays/measured_data_files.h"
#include "platform/pc/program_exit.h"
#include "propagation/data_items.h"
#include "ui/console.h"

namespace trelvik {

// Draws one month's daily counts as a bar chart. The frame with its title, grid and day marks
// comes first, then the month's data file is read, one bar is drawn per value until the data runs
// out, and a key press ends the display. Marks and bars share one scale: 17.3 pixels a day across,
// with the base line at y 300. Both failure cases go through one helper that throws, so nothing
// after them runs.
std::string monthName(int month) {
    static constexpr std::array<const char*, 12> NAMES{
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? NAMES[static_cast<std::size_t>(month - 1)] : "";
}

namespace {

constexpr int BAR_COLOUR = 2;
constexpr double DAY_STEP_PX = 17.3;

int px(double value) {
    return static_cast<int>(std::lround(value));
}

void drawChartFrame(Console& console, int month) {
    Screen& screen = console.screen();
    console.setColour(3);
    console.printAt(1, 3,
                    "1994-1996 87.36 MHz daily meteor count averages for " + monthName(month));
    console.setColour(10);
    console.printAt(23, 8, "1        5          10         15         20        25         30 day");
    screen.box(10, 1, 500, 15, BAR_COLOUR);
    // The grid steps by 25 pixels, which is 10 counts at the 2.5 pixels a count of the bars.
    for (int y = 300; y >= 75; y -= 25) screen.line(40, y, 600, y, 1);
    for (int d = 1; d <= 31; ++d) {
        // Day 1 gives 65.3, so its mark stands at x 65, the middle of the bar drawn from 62 to 68.
        const int x = px(48 + DAY_STEP_PX * d);
        screen.line(x, 300, x, 305, BAR_COLOUR);
    }
    console.setColour(2);
    console.printAt(24, 7, "Aurora&Es excluded. Results published: Astronomy & Astrophysics, 1998");
}

[[noreturn]] void endWithLines(Console& console, std::initializer_list<const char*> lines) {
    console.clearScreen();
    for (const char* line : lines) console.print(line, true);
    throw EndAtOnce{};
}

}  // namespace

void showMonthlyAverages(Console& console, const std::filesystem::path& dataDirectory, int month) {
    console.clearScreen();
    console.setGraphicsMode();
    drawChartFrame(console, month);
    std::string contents;
    if (!readMeasuredDataFile(dataDirectory, monthlyAveragesFileName(month), contents)) {
        endWithLines(
            console,
            {"      File missing:",
             "      AVR##.TXT file containing montly averages for this month is corrupted,",
             "      or NOT found on the disk.", "",
             "      Re-install software, or restore the missing file!"});
    }
    DataItemReader reader(contents);
    // The data sets the number of bars; the day is just the position of the value.
    for (int d = 1; !reader.atEnd(); ++d) {
        double n = 0.0;
        if (reader.readDouble(n) != ItemStatus::Ok) {
            endWithLines(console, {" Very odd error in Averages module!"});
        }
        const double x = DAY_STEP_PX * d;
        // A count of 20 puts the top at y 250. The clamp holds a huge count within the 16-bit
        // range before it is rounded to an int.
        console.screen().filledBox(px(45 + x), 300, px(51 + x),
                                   px(std::clamp(300 - 2.5 * n, -32768.0, 32767.0)), BAR_COLOUR);
    }
    console.screen().box(50, 50, 600, 300, BAR_COLOUR);
    console.waitKey();
}

}  // namespace trelvik
