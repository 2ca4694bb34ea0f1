// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/zhr_history.h"

#include <algorithm>
#include <cmath>

#include "platform/pc/pc.h"
#include "ui/console.h"

namespace trelvik {

// Turns yearly values into bars on a logarithmic axis and can hold the chart until a key or button
// ends it. Bar tops and the grid lines above the axis both go through zhrHistoryY and px, so they
// share one scale: 10 lies at 300 - 40.5 * 2.303 = 206.7 and is drawn at 207. Labels, grid, bars,
// frame and ticks follow in that order, later ones over earlier ones.
double zhrHistoryY(double zhr) {
    return 300.0 - 40.5 * std::log(zhr);
}

namespace {

// Kept fractional so that rounding does not add up: index 30 starts at 60 + 519.99, drawn at 580,
// where a step of 17 would reach only 570.
constexpr double BAR_STEP_PX = 17.333;
constexpr int GRID_COLOUR = 1;
constexpr int BAR_COLOUR = 2;
constexpr int TICK_COLOUR = 14;
constexpr int TITLE_BACKGROUND_EGA = 49;

// The clamp comes before the rounding, so a huge or infinite value still fits the int.
int px(double value) {
    return static_cast<int>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

void drawLabels(Console& console, const std::string& showerName) {
    Screen& screen = console.screen();
    screen.filledBox(50, 1, 600, 20, 1);
    console.setColour(11);
    console.printAt(1, 14, "Maximum ZHRs according to IMO, BMS & other sources");
    screen.line(50, 1, 600, 1, 1);
    console.setColour(14);
    console.printAt(2, 1, "1000");
    console.printAt(8, 2, "100");
    console.printAt(15, 3, "10");
    console.printAt(22, 4, "1");
    console.printAt(23, 7, "1980       1985       1990      1995       2000       2005       2010");
    console.setColour(13);
    console.printAt(24, 35, showerName);
    console.setColour(12);
    console.printAt(24, 72, "Year");
    console.printAt(1, 1, "ZHR");
    console.setColour(2);
    console.printAt(25, 5, "All/some data unavailable due to observing conditions.");
    console.setColour(14);
}

// decadesOnly: the lines at 10, 100 and 1000 alone. Shown in blocks, the lines between
// them would fill every cell and hide the bars.
void drawGrid(Screen& screen, bool decadesOnly) {
    screen.line(40, 300, 50, 300, GRID_COLOUR);
    for (int decade = 1; decade <= 100; decade *= 10) {
        // The first decade starts at 2, as 1 is the axis drawn above. With decadesOnly the start
        // equals the loop's end, which leaves one line per decade.
        const int first = decadesOnly ? 10 * decade : decade == 1 ? 2 : decade;
        for (int v = first; v <= 10 * decade; v += decade) {
            const int y = px(zhrHistoryY(v));
            screen.line(40, y, 600, y, GRID_COLOUR);
        }
    }
}

}  // namespace

void drawZhrHistory(Console& console, const std::string& showerName, const ZhrHistoryRow& history) {
    console.mouseHide();
    console.setGraphicsMode();
    console.clearScreen();
    console.setColour(14, TITLE_BACKGROUND_EGA);
    Screen& screen = console.screen();
    drawLabels(console, showerName);
    drawGrid(screen, console.pc().frontEnd.picturesInBlocks());
    for (std::size_t j = 0; j < history.size(); ++j) {
        const double x = BAR_STEP_PX * static_cast<double>(j);
        // A 1 (also the file's "no data" 0) has no height.
        if (history[j] <= 1) continue;
        screen.filledBox(px(60 + x), 300, px(66 + x), px(zhrHistoryY(history[j])), BAR_COLOUR);
    }
    screen.box(50, 20, 600, 300, BAR_COLOUR);
    for (std::size_t j = 0; j < history.size(); ++j) {
        // 63 is the middle of a bar running from 60 to 66; years without a bar get a tick too.
        const int x = px(63 + BAR_STEP_PX * static_cast<double>(j));
        screen.line(x, 300, x, 307, TICK_COLOUR);
    }
}

void showZhrHistory(Console& console, const std::string& showerName, const ZhrHistoryRow& history) {
    drawZhrHistory(console, showerName, history);
    for (;;) {
        const std::string key = console.readKey();
        console.pollMouseVga();
        if (!key.empty() || console.mouse.mouseButton != 0) return;
    }
}

}  // namespace trelvik
