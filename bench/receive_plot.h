// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PNG of bench/receive: the share of pings found against peak SNR for each speed (solid),
// the matched-filter bound beside it (dashed), and the character error rate.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/receive_measures.h"
#include "platform/display/render.h"
#include "platform/display/screen.h"

namespace trelvik::bench_receive {

namespace plot {
// Draws two graphs on a 640 x 350 screen and writes them as a PNG. The grid, the curves and the
// target lines take their pixels from the same two scale functions, so a change of range or panel
// size moves them together. Each curve joins a cell to the previous cell of the same speed, so the
// cells of a speed must come in order of SNR for the line to run from left to right.
constexpr int TOP = 42;
constexpr int BOTTOM = 294;
constexpr double SNR_LOW = -6.0;
constexpr double SNR_HIGH = 12.0;
// Two panels: found share on the left, character error rate on the right.
constexpr int LEFT[] = {48, 368};
constexpr int RIGHT[] = {304, 624};
constexpr int COLOURS[] = {10, 11, 14, 12};  // 1000, 2000, 4000, 8000 LPM

// In panel 0, +3 dB is 9/18 of the range, so x = 48 + 128 = 176. An SNR outside the range is not
// clamped and lands outside the panel.
inline int xOf(int panel, double snr) {
    const double u = (snr - SNR_LOW) / (SNR_HIGH - SNR_LOW);
    return LEFT[panel] + static_cast<int>(std::lround(u * (RIGHT[panel] - LEFT[panel])));
}

// Screen y grows downward, so a share of 0.95 gives 294 - 239 = 55. The clamp does not catch NaN,
// so callers must skip it first.
inline int yOf(double share) {
    return BOTTOM - static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * (BOTTOM - TOP)));
}

inline void printAt(Screen& screen, int row, int column, const std::string& text, int colour) {
    screen.setColour(colour, 0);
    screen.locate(row, column);
    screen.print(text);
}

inline void axes(Screen& screen, int panel, const std::string& title, double top) {
    printAt(screen, 2, LEFT[panel] / 8 + 1, title, 15);
    for (int i = 0; i <= 4; ++i) {
        const int y = yOf(i / 4.0);
        screen.line(LEFT[panel], y, RIGHT[panel], y, 8, 0x8888);
        char label[16];
        std::snprintf(label, sizeof label, "%g", top * i / 4.0);
        printAt(screen, y / 14 + 1, LEFT[panel] / 8 - 4, label, 7);
    }
    // The 3 dB steps are exact in binary, so the sum reaches 12 exactly and the right-hand grid
    // line is drawn.
    for (double snr = SNR_LOW; snr <= SNR_HIGH; snr += 3.0) {
        const int x = xOf(panel, snr);
        screen.line(x, TOP, x, BOTTOM, 8, 0x8888);
        char label[16];
        std::snprintf(label, sizeof label, "%+g", snr);
        printAt(screen, 22, x / 8, label, 7);
    }
    screen.box(LEFT[panel], TOP, RIGHT[panel], BOTTOM, 7);
    printAt(screen, 23, (LEFT[panel] + RIGHT[panel]) / 16 - 8, "peak SNR dB/2500Hz", 7);
}
}  // namespace plot

inline bool writeReceivePlot(const std::string& path, const std::vector<TableCell>& cells,
                             const std::vector<SpeedSummary>& speeds) {
    using namespace plot;
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    printAt(screen, 1, 2, "Receive: pings found (solid), matched filter (dashed), CER", 15);
    axes(screen, 0, "found %", 100.0);
    axes(screen, 1, "char. errors %", 100.0);
    for (std::size_t s = 0; s < speeds.size(); ++s) {
        const int colour = COLOURS[s % 4];
        // -1 means the curve has no point yet, so its first point gets a marker but no line.
        int lastX[3] = {-1, -1, -1}, lastY[3] = {-1, -1, -1};
        for (const TableCell& c : cells) {
            if (c.lpm != speeds[s].lpm) continue;
            const double values[3] = {c.foundShare(), c.idealShare(), c.characterErrorRate()};
            for (int k = 0; k < 3; ++k) {
                // The error rate is NaN for a cell without scored characters. The last point is
                // kept, so the line bridges the gap.
                if (std::isnan(values[k])) continue;
                const int x = xOf(k == 2 ? 1 : 0, c.snrDb);
                const int y = yOf(values[k]);
                screen.filledBox(x - 1, y - 1, x + 1, y + 1, colour);
                if (lastX[k] >= 0)
                    screen.line(lastX[k], lastY[k], x, y, colour, k == 1 ? 0xF0F0 : 0xFFFF);
                lastX[k] = x;
                lastY[k] = y;
            }
        }
        // Labels are 12 columns apart, so four speeds fit before the targets text at column 52.
        printAt(screen, 25, 2 + static_cast<int>(s) * 12, std::to_string(speeds[s].lpm) + " LPM",
                colour);
    }
    // The targets: 95 % found at +3 dB, 5 % character errors.
    screen.line(xOf(0, 3.0), yOf(0.95), xOf(0, SNR_HIGH), yOf(0.95), 15, 0xCCCC);
    screen.line(xOf(1, SNR_LOW), yOf(0.05), xOf(1, SNR_HIGH), yOf(0.05), 15, 0xCCCC);
    printAt(screen, 25, 52, "... targets", 15);
    return writePng(path, renderScreen(screen));
}

}  // namespace trelvik::bench_receive
