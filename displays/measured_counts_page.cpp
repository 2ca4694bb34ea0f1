// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a measured-counts page: time labels and ticks, frame, legend, scale marks and the
// wait for the operator.

#include <algorithm>
#include <cmath>
#include <string>

#include "displays/measured_counts_trace.h"
#include "platform/text/ascii.h"
#include "ui/console.h"

namespace trelvik {

// Closes a page of the graph and prepares the trace for the next one. endPage turns the start and
// end times into hundredths of an hour, writes the labels, has the helpers add ticks, frame,
// legend and scale marks, and then waits for the operator. Only when the answer is NEXT_PAGE
// inside a recording does it clear the screen and move the trace on. tickUnits gives the number of
// major tick intervals in a span: 96 hours give 8, one for each 12 hours.
double tickUnits(double spanHours) {
    if (spanHours <= 13.0) return spanHours;
    if (spanHours <= 130.0) return spanHours / 12.0;
    double divisor = 100.0;
    double limit = 1300.0;
    // Above 130 hours the divisor grows tenfold together with the limit: 2000 hours exceed 1300,
    // so they are divided by 1000 and give 2.
    while (spanHours > limit && divisor < 1.0e7) {
        divisor *= 10.0;
        limit *= 10.0;
    }
    return spanHours / divisor;
}

long hundredthsOf(double hours) {
    // The small addition makes up for binary fractions: 0.29 * 100 comes out just below 29 and
    // would otherwise be floored to 28.
    const double hundredths = std::floor(hours * 100.0 + 1.0e-7);
    if (std::isnan(hundredths)) return 0;
    return static_cast<long>(std::clamp(hundredths, -HOURS_HELD_AT * 100.0, HOURS_HELD_AT * 100.0));
}

std::string wholeHoursText(double hours) {
    const double held = std::isnan(hours) ? 0.0 : std::clamp(hours, -HOURS_HELD_AT, HOURS_HELD_AT);
    const long whole = static_cast<long>(std::floor(held));
    const std::string digits = std::to_string(whole);
    return whole >= 0 && whole < 10 ? "0" + digits : digits;
}

namespace {

constexpr int TICK_COLOUR = 10;
constexpr int LABEL_COLOUR = 7;
constexpr int FRAME_COLOUR = 2;
constexpr long FULL_RECORDING_HUNDREDTHS = 9600;  // 96.00 hours

void drawTimeLabels(Console& console, const CountsTrace& trace, long endHundredths) {
    console.setColour(LABEL_COLOUR);
    const std::string endText = wholeHoursText(endHundredths / 100.0);
    // Right-aligned: the digits end at column 69 and the "h" stands at column 70, whatever their
    // number.
    console.printAt(23, 70 - static_cast<int>(endText.size()), endText + "h   ");
    console.printAt(24, 68, "end");
    const std::string startText = wholeHoursText(trace.pageStartHundredths / 100.0);
    console.printAt(23, 7, trace.firstPage ? startText : startText + "h");
    console.printAt(24, 6, "start");
}

void drawTimeTicks(Console& console, const CountsTrace& trace, double spanHours, int xr) {
    Screen& screen = console.screen();
    const double units = tickUnits(spanHours);
    const double step = (xr - GRAPH_LEFT_X) / units;
    // A zero or negative step would keep x from ever reaching xr in the loops below. The negated
    // test turns NaN away as well.
    if (!(step > 0.0)) return;  // nothing drawn to the right of the left edge
    for (double x = GRAPH_LEFT_X; x < xr + 1; x += step) {
        const int px = static_cast<int>(std::lround(x));
        screen.line(px, 300, px, 310, TICK_COLOUR);
    }
    // Chosen by the X-scale, while step comes from the span really drawn. A full 96 hour page has
    // major ticks every 12 hours and minor ones every hour; a full 12 hour page has them every
    // hour and every 10 minutes.
    const double minorStep = trace.spanHours <= 13.0 ? step / 6.0 : step / 12.0;
    for (double x = GRAPH_LEFT_X; x < xr + 1; x += minorStep) {
        const int px = static_cast<int>(std::lround(x));
        screen.line(px, 300, px, 304, TICK_COLOUR);
    }
}

void drawFrameAndLegend(Console& console, const MeasuredSettings& settings,
                        const std::string& showerName, const std::string& note, int xr) {
    Screen& screen = console.screen();
    screen.box(GRAPH_LEFT_X, 50, xr, 300, FRAME_COLOUR);
    console.setColour(3);
    console.printAt(1, 4, "Measured meteor raw counts on ~90MHz 1280km SW-NE path");
    console.setColour(5);
    console.printAt(2, 7, "FULL SCALE: " + settings.yScaleText + ", 60 seconds");
    screen.line(210, 36, 260, 36, 3, 0xCCCC);
    screen.line(50, 36, 100, 36, 2);
    screen.line(320, 36, 370, 36, 12, 0x8888);
    console.setColour(2);
    console.printAt(3, 14, "Tot.ref.time");
    console.printAt(4, 2, "F.S.");
    console.setColour(3);
    console.printAt(3, 34, "Bursts");
    console.setColour(4);
    console.printAt(3, 48, "Longest burst");
    console.setColour(11);
    console.printAt(24, 27, showerName);
    console.setColour(14);
    console.printAt(24, 44, " " + note);
    console.setColour(LABEL_COLOUR);
}

void drawLogScale(Console& console, int xr) {
    Screen& screen = console.screen();
    screen.line(xr, 300, xr + 10, 300, FRAME_COLOUR);
    for (int decade = 1; decade <= 1000; decade *= 10) {
        for (int v = 2 * decade; v <= 10 * decade; v += decade) {
            // At 27.1 pixels per unit of the natural logarithm, 10 lies at y 238 and 10000 at y
            // 50, the top of the frame. This goes with the logarithmic bursts formula in
            // convertSample, so change them together.
            const int y = static_cast<int>(std::lround(300.0 - 27.1 * std::log(v)));
            screen.line(xr, y, xr + 10, y, FRAME_COLOUR);
        }
    }
}

void drawDateAndScaleTicks(Console& console, const CountsTrace& trace,
                           const MeasuredSettings& settings) {
    const float h = settings.xScaleHours;
    if (h == 24.0f || h == 48.0f || h == 96.0f) {
        console.setColour(LABEL_COLOUR);
        console.printAt(25, 6, trace.dateText.substr(0, 8) + " " + trace.timeText + " UT");
    }
    Screen& screen = console.screen();
    for (int y : {50, 175, 300}) screen.line(42, y, 50, y, TICK_COLOUR);
    for (int y = 50; y <= 300; y += 25) screen.line(47, y, 50, y, TICK_COLOUR);
}

// A left button counts as a blank key, the right one as "Q".
PageEnd waitAtPageEnd(Console& console, long endHundredths) {
    // A page that ends at exactly 96.00 hours goes straight to the year step without waiting for a
    // key.
    if (endHundredths == FULL_RECORDING_HUNDREDTHS) return PageEnd::YEAR_STEP;
    for (;;) {
        std::string key = console.readKey();
        if (key.size() == 1) key[0] = asciiUpper(key[0]);
        console.pollMouseVga();
        if (console.mouse.mouseButton == 1) key = " ";
        if (console.mouse.mouseButton == 2) key = "Q";
        if (key.empty()) continue;
        return key == "Q" ? PageEnd::QUIT : PageEnd::NEXT_PAGE;
    }
}

}  // namespace

PageEnd endPage(Console& console, CountsTrace& trace, const MeasuredSettings& settings,
                const std::string& showerName, bool recordingEnded) {
    const long endHundredths = hundredthsOf(trace.lastDrawnHours);
    const double spanHours = (endHundredths - trace.pageStartHundredths) / 100.0;
    // The larger of the two, so that a last sample whose time runs backwards does not pull the
    // right edge to the left.
    const int xr = std::max(trace.lastX, trace.beforeLastX);
    drawTimeLabels(console, trace, endHundredths);
    if (spanHours == 0.0) {
        const PageEnd early = waitAtPageEnd(console, endHundredths);
        if (early != PageEnd::NEXT_PAGE) return early;
    } else {
        drawTimeTicks(console, trace, spanHours, xr);
        drawFrameAndLegend(console, settings, showerName, trace.note, xr);
    }
    if (trace.logBursts) drawLogScale(console, xr);
    drawDateAndScaleTicks(console, trace, settings);
    const PageEnd outcome = waitAtPageEnd(console, endHundredths);
    if (outcome != PageEnd::NEXT_PAGE) return outcome;
    if (recordingEnded) return PageEnd::YEAR_STEP;
    console.clearScreen();
    trace.pageOriginHours = trace.lastDrawnHours;
    // The page limit moves by the exact span, while the left edge takes the time of the last
    // sample. With a span of 24 from hour 0 and a page closed by a sample at 24.5, the next page
    // is drawn from 24.5 but still ends at 48, so late samples do not add up.
    trace.pageStartHours += trace.spanHours;
    // Only x is reset: with y kept, each curve carries on at the height where the last page left
    // it.
    for (CurvePoint& point : trace.previous) point.x = GRAPH_LEFT_X;
    trace.lastX = GRAPH_LEFT_X;
    trace.beforeLastX = GRAPH_LEFT_X;
    trace.pageStartHundredths = endHundredths;
    trace.firstPage = false;
    trace.takeNextDate = true;
    return PageEnd::NEXT_PAGE;
}

}  // namespace trelvik
