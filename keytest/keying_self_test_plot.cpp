// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cmath>
#include <string>

#include "keytest/keying_self_test.h"
#include "platform/display/screen.h"

namespace trelvik {

namespace {

// Log-log axes: 100 to 10000 LPM across, 1 us to 100 ms up.
constexpr int LEFT = 72;
constexpr int RIGHT = 616;
constexpr int TOP = 28;
constexpr int BOTTOM = 294;
// The axis ends also fix the grid: its lines and labels run from one end to the other, so a
// changed range needs the speed list in keytestPlot changed too.
constexpr double LPM_LOW = 100.0;
constexpr double LPM_HIGH = 10000.0;
constexpr double MICROS_LOW = 1.0;
constexpr double MICROS_HIGH = 100000.0;

// 1000 LPM lies halfway between 100 and 10000 on the log scale and lands at x = 344. Nothing is
// clamped, so speeds outside the range fall outside the frame.
int xOf(double lpm) {
    const double u = std::log10(lpm / LPM_LOW) / std::log10(LPM_HIGH / LPM_LOW);
    return LEFT + static_cast<int>(std::lround(u * (RIGHT - LEFT)));
}

int yOf(double micros) {
    // An error of 0 has no logarithm, so it is drawn on the bottom line; errors above 100 ms stay
    // on the top one. 1000 us gives y = 134.
    const double clamped = std::clamp(micros, MICROS_LOW, MICROS_HIGH);
    const double u = std::log10(clamped / MICROS_LOW) / std::log10(MICROS_HIGH / MICROS_LOW);
    return BOTTOM - static_cast<int>(std::lround(u * (BOTTOM - TOP)));
}

void printAt(Screen& screen, int row, int column, const std::string& text, int colour) {
    screen.setColour(colour, 0);
    screen.locate(row, column);
    screen.print(text);
}

// Draws one figure of every speed, picked out by the callable, as square markers joined in report
// order.
template <typename Value>
void curve(Screen& screen, const KeytestReport& report, Value value, int colour) {
    // A negative x means no point has been drawn yet, so the first speed gets a marker but no
    // line.
    int lastX = -1;
    int lastY = -1;
    for (const SpeedResult& s : report.speeds) {
        const int x = xOf(s.lpm);
        const int y = yOf(value(s));
        screen.filledBox(x - 2, y - 2, x + 2, y + 2, colour);
        if (lastX >= 0) screen.line(lastX, lastY, x, y, colour);
        lastX = x;
        lastY = y;
    }
}

}  // namespace

// Draws from back to front: grid, frame, limit, then the three curves, so the measurements end up
// on top where they cross.
RgbImage keytestPlot(const KeytestReport& report) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    printAt(screen, 1, 2,
            "Keying self-test: element error against speed, " + report.outputName + " to " +
                (report.observed ? report.inputName : "write calls only"),
            15);
    for (double micros = MICROS_LOW; micros <= MICROS_HIGH; micros *= 10.0) {
        const int y = yOf(micros);
        screen.line(LEFT, y, RIGHT, y, 8, 0x8888);
        const std::string label = micros >= 1000.0
                                      ? std::to_string(static_cast<int>(micros / 1000.0)) + " ms"
                                      : std::to_string(static_cast<int>(micros)) + " us";
        // Text rows are 14 pixels high and count from 1: y = 134 falls in row 10.
        printAt(screen, y / 14 + 1, 2, label, 7);
    }
    for (double lpm : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
        const int x = xOf(lpm);
        screen.line(x, TOP, x, BOTTOM, 8, 0x8888);
        const std::string label = std::to_string(static_cast<int>(lpm));
        // Columns are 8 pixels wide; half the label's length is taken off to centre it. "10000" at
        // x = 616 starts in column 76 and ends in column 80.
        printAt(screen, 22, std::max(1, x / 8 + 1 - static_cast<int>(label.size()) / 2), label, 7);
    }
    screen.box(LEFT, TOP, RIGHT, BOTTOM, 7);
    printAt(screen, 23, 36, "LPM", 7);
    // The limit: a tenth of a dot.
    screen.line(xOf(LPM_LOW), yOf(0.1 * 6000000.0 / LPM_LOW), xOf(LPM_HIGH),
                yOf(0.1 * 6000000.0 / LPM_HIGH), 15, 0xF0F0);
    curve(
        screen, report, [](const SpeedResult& s) { return s.elementError.medianMicros; }, 10);
    curve(
        screen, report, [](const SpeedResult& s) { return s.elementError.p99Micros; }, 14);
    curve(
        screen, report, [](const SpeedResult& s) { return s.elementError.worstMicros; }, 12);
    printAt(screen, 25, 2, "median", 10);
    printAt(screen, 25, 10, "99th percentile", 14);
    printAt(screen, 25, 27, "worst", 12);
    printAt(screen, 25, 34, "- - 10 % of a dot", 15);
    // With no speed held there is no figure to show, so the note is left out.
    if (report.highestHeldLpm > 0) {
        printAt(screen, 25, 54, "holds to " + std::to_string(report.highestHeldLpm) + " LPM", 11);
    }
    return renderScreen(screen);
}

}  // namespace trelvik
