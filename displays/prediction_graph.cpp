// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/prediction_graph.h"

#include <cmath>
#include <cstdlib>

#include "displays/calculator_state.h"
#include "displays/nearest_pixel.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Plots a day's half-hour predictions as five curves over one time axis, in a sixteen-colour or a
// two-colour layout. One routine draws each curve, given functions for its height, visibility,
// colour and line style. Efficiency, rates and waiting time share a scale of 0 to 100, while loss
// runs downward from 150 to 250 dB over the same height. The two-colour path sets its own mode and
// waits for a key or click; the sixteen-colour path draws in the mode already set and returns,
// leaving the readout to a separate call.
constexpr int ENTRIES = static_cast<int>(HALF_HOURS_PER_DAY);
constexpr const char* HOUR_LINE =
    "0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24UT";
constexpr const char* BOTTOM_MASK = "\\    \\ ###\\\\#####\\\\\\      \\\\              \\";
// The same line up to "km": a manual radiant follows it whole.
constexpr const char* BOTTOM_PATH_MASK = "\\    \\ ###\\\\#####\\\\";
constexpr int DEFAULT_COLOUR = 1;  // what a two-colour screen draws with

const HalfHourPrediction& entry(const DayPrediction& day, int i) {
    return day.entries[static_cast<std::size_t>(i)];
}

using YOf = int (*)(GraphLayout, const HalfHourPrediction&, bool);

// Joins neighbouring entries by straight segments. Segment i ends at entry i and takes its colour
// from that end; entry 0 just supplies the starting point.
void drawCurve(Screen& screen, const DayPrediction& day, GraphLayout layout, YOf y,
               bool (*drawn)(const DayPrediction&, int),
               int (*colourOf)(GraphLayout, const HalfHourPrediction&),
               std::uint16_t (*styleOf)(GraphLayout, int)) {
    int lastX = graphX(0);
    int lastY = y(layout, entry(day, 0), true);
    for (int i = 1; i < ENTRIES; ++i) {
        const int x = graphX(i);
        const int yi = y(layout, entry(day, i), false);
        if (drawn(day, i)) {
            screen.line(lastX, lastY, x, yi, colourOf(layout, entry(day, i)), styleOf(layout, i));
        }
        // Moved on even when the segment was left out, so the next one starts at its direct
        // neighbour and does not bridge the gap.
        lastX = x;
        lastY = yi;
    }
}

bool always(const DayPrediction&, int) {
    return true;
}

std::uint16_t solid(GraphLayout, int) {
    return 0xFFFF;
}

// Later curves overwrite earlier ones where they cross, so the waiting time lies on top. The
// lambdas must capture nothing, or they would not convert to the plain function pointers drawCurve
// takes.
void drawCurves(Screen& screen, const DayPrediction& day, GraphLayout layout) {
    // Efficiency: light red where the trails reflect sporadically, light grey for the shower.
    drawCurve(
        screen, day, layout,
        [](GraphLayout l, const HalfHourPrediction& e, bool first) {
            return efficiencyY(l, e.efficiencyPct, first);
        },
        always,
        [](GraphLayout l, const HalfHourPrediction& e) {
            // A flag of 0 gives 12 and a flag of 5 gives 7, the colours of the two efficiency
            // samples in the heading.
            return l == GraphLayout::SIXTEEN_COLOUR ? 12 - e.reflectionFlag : DEFAULT_COLOUR;
        },
        solid);
    drawCurve(
        screen, day, layout,
        [](GraphLayout l, const HalfHourPrediction& e, bool first) {
            return lossY(l, e.pathLossDb, first);
        },
        lossSegmentDrawn,
        [](GraphLayout l, const HalfHourPrediction& e) {
            // Only shower segments get this far, and a flag of 5 gives 10, the colour of the loss
            // scale.
            return l == GraphLayout::SIXTEEN_COLOUR ? 2 * e.reflectionFlag : DEFAULT_COLOUR;
        },
        [](GraphLayout l, int) -> std::uint16_t {
            return l == GraphLayout::SIXTEEN_COLOUR ? 0xFFFF : 0xF0F0;
        });
    drawCurve(
        screen, day, layout,
        [](GraphLayout l, const HalfHourPrediction& e, bool first) {
            return rateY(l, e.showerZhr, first);
        },
        always,
        [](GraphLayout l, const HalfHourPrediction&) {
            return l == GraphLayout::SIXTEEN_COLOUR ? 14 : 8;
        },
        [](GraphLayout l, int) -> std::uint16_t {
            return l == GraphLayout::SIXTEEN_COLOUR ? 0xFFFF : 0x8888;
        });
    drawCurve(
        screen, day, layout,
        [](GraphLayout l, const HalfHourPrediction& e, bool first) {
            return rateY(l, e.sporadicHr, first);
        },
        always,
        [](GraphLayout l, const HalfHourPrediction&) {
            return l == GraphLayout::SIXTEEN_COLOUR ? 14 : DEFAULT_COLOUR;
        },
        [](GraphLayout, int) -> std::uint16_t { return 0xCCCC; });
    drawCurve(
        screen, day, layout,
        [](GraphLayout l, const HalfHourPrediction& e, bool first) {
            return rateY(l, e.waitMinutes, first);
        },
        waitSegmentDrawn,
        [](GraphLayout l, const HalfHourPrediction&) {
            return l == GraphLayout::SIXTEEN_COLOUR ? 13 : DEFAULT_COLOUR;
        },
        [](GraphLayout l, int i) -> std::uint16_t {
            if (l == GraphLayout::SIXTEEN_COLOUR) return 0xEEEE;
            // Alternating a sparse and a dense pattern from segment to segment sets this curve
            // apart where colour cannot.
            return i % 2 == 0 ? 0x00CF : 0xCFCF;
        });
}

struct Label {
    int row;
    int column;
    const char* text;
};

// A negative colour keeps the one in force, as the two-colour screen needs.
void printLabels(Console& console, int colour, std::initializer_list<Label> labels) {
    if (colour >= 0) console.setColour(colour);
    for (const Label& label : labels) console.printAt(label.row, label.column, label.text);
}

void drawSixteenColour(Console& console, const PropagationState& state) {
    Screen& screen = console.screen();
    const DayPrediction& day = state.day;
    console.setColour(7, 0);
    // Text and blanks make 80 characters, so the row is cleared before the date is put at column
    // 41.
    console.printAt(1, 1,
                    std::string("Trail Efficiency, Path Loss, Twait, ZHR") + std::string(41, ' '));
    console.printAt(1, 41, graphDateText(state.time));
    screen.filledBox(40, 14, 616, 20, 0);
    screen.filledBox(40, 20, 616, 321, 1);
    console.printAt(24, 6, HOUR_LINE);
    for (int y = 50; y <= 290; y += 30) screen.line(40, y, 616, y, 3, 0xF000);
    screen.line(40, 170, 616, 170, 3, 0xFF00);
    // Frames the place in row 25 where showGraphReadout prints.
    screen.box(365, 335, 632, 350, 7);
    screen.line(50, 15, 85, 15, 7);
    screen.line(86, 15, 125, 15, 12);
    screen.line(143, 15, 213, 15, 10);
    screen.line(230, 15, 270, 15, 13, 0xEEEE);
    screen.line(287, 13, 310, 13, 14);
    screen.line(295, 17, 310, 17, 14, 0xCCCC);
    drawCurves(screen, day, GraphLayout::SIXTEEN_COLOUR);
    console.printAt(1, 65, "-  +");
    screen.box(510, 1, 520, 13, 7);
    screen.box(535, 1, 545, 13, 7);
    printLabels(console, 7, {{2, 1, "100%"}, {12, 2, "50%"}, {23, 4, "0%"}});
    printLabels(console, 10, {{3, 1, "150dB"}, {13, 1, "200dB"}, {24, 1, "250dB"}});
    printLabels(console, 14, {{2, 78, "100"}, {3, 78, "ZHR"}, {12, 79, "50"}, {23, 78, "0"}});
    printLabels(console, 13, {{17, 3, "30"}, {18, 2, "min"}, {23, 2, "0"}});
    console.setColour(7);
    console.printAt(25, 1, graphBottomLine(state.path, state.shower.currentShowerText));
    console.locate(1, 1);
    console.mouseShow();
}

void drawTwoColour(Console& console, const PropagationState& state) {
    Screen& screen = console.screen();
    console.clearScreen();
    console.setTwoColourGraphicsMode();
    console.printAt(1, 1, "Trail Efficiency, Loss, T-wait, (Z)HR");
    console.print("", true);
    const TimeAndRadiant& t = state.time;
    console.locate(2, 7);
    console.printUsing(
        "\\           \\ ##\\\\##\\\\####",
        {state.shower.currentShowerText, static_cast<double>(t.predictionDay), "-",
         static_cast<double>(t.predictionMonth), "-", static_cast<double>(t.predictionYear)});
    screen.box(40, 20, 616, 180, 1);
    drawCurves(screen, state.day, GraphLayout::TWO_COLOUR);
    printLabels(console, -1,
                {{2, 78, "100"},
                 {3, 78, "ZHR"},
                 {23, 78, "0"},
                 {2, 1, "100%"},
                 {12, 2, "50%"},
                 {23, 3, "0%"},
                 {13, 1, "200dB"},
                 {24, 1, "250"},
                 {25, 2, "dB"}});
    console.printAt(24, 6, HOUR_LINE);
    // Here 10 units are 16 pixels, so the lines run from 100 at y 20 down to 0 at y 180.
    for (int y = 20; y <= 180; y += 16) screen.line(40, y, 616, y, DEFAULT_COLOUR, 0xF000);
    screen.line(40, 100, 616, 100, 3, 0xFF00);
    console.printAt(25, 1, graphBottomLine(state.path, state.shower.currentShowerText));
    console.locate(1, 1);
    // The picture is held here until a key or mouse button 1 is pressed; the key is used up.
    while (true) {
        if (!console.readKey().empty()) break;
        console.pollMouseText();
        if (console.mouse.mouseButton == 1) break;
    }
    console.mouseShow();
}

}  // namespace

// An hour is 24 pixels, three characters of HOUR_LINE: i = 2 lies at 64 and i = 48 at the right
// edge, 616.
int graphX(int i) {
    return 40 + 12 * i;
}

// A first point that would lie above the screen is mirrored back into it: in sixteen colours a
// value of 120 gives -40, but 40 when first is set. Later points keep the negative y.
int rateY(GraphLayout layout, float value, bool first) {
    const float y =
        layout == GraphLayout::SIXTEEN_COLOUR ? 320.0f - 3.0f * value : 180.0f - 1.6f * value;
    return nearestPixel(first ? std::fabs(y) : y);
}

// The two-colour layout uses the rate scale; the other stays in whole numbers, so 50 % gives
// exactly 170.
int efficiencyY(GraphLayout layout, std::int16_t efficiencyPct, bool first) {
    if (layout == GraphLayout::TWO_COLOUR) {
        return rateY(layout, static_cast<float>(efficiencyPct), first);
    }
    const int y = 320 - 3 * efficiencyPct;
    return first ? std::abs(y) : y;
}

// The sign of the loss is ignored. 150 dB lies at y 20 in both layouts, and 250 dB at the bottom,
// 320 or 180.
int lossY(GraphLayout layout, std::int16_t pathLossDb, bool first) {
    if (layout == GraphLayout::TWO_COLOUR) {
        const float y = 1.6f * static_cast<float>(std::abs(pathLossDb)) - 220.0f;
        return nearestPixel(first ? std::fabs(y) : y);
    }
    const int y = 3 * std::abs(pathLossDb) - 430;
    return first ? std::abs(y) : y;
}

// An even i, a full hour, also needs the entry after it, so with shower entries 10 to 12 just
// segment 11 is drawn. The range test makes an entry past the day's end count as no shower; i must
// be at least 1.
bool lossSegmentDrawn(const DayPrediction& day, int i) {
    auto shower = [&](int k) {
        return k < ENTRIES && entry(day, k).reflectionFlag == REFLECTION_BY_SHOWER;
    };
    if (i % 2 == 0) return shower(i - 1) && shower(i) && shower(i + 1);
    return shower(i - 1) && shower(i);
}

// Tests just the right-hand end of the segment. A wait of 100 minutes would touch the top edge and
// is already left out.
bool waitSegmentDrawn(const DayPrediction& day, int i) {
    return entry(day, i).waitMinutes < 100.0f;
}

std::string graphDateText(const TimeAndRadiant& time) {
    return formatUsing("##\\\\##\\\\####", {static_cast<double>(time.predictionDay), "-",
                                            static_cast<double>(time.predictionMonth), "-",
                                            static_cast<double>(time.predictionYear)});
}

std::string graphBottomLine(const PathGeometry& path, const std::string& showerText) {
    // A shower name is cut to eight characters. A manual radiant is not: its right ascension
    // and declination stand where the radiant buttons of this line change them, and cut to
    // "RA,DE= 3" they could not be read.
    if (showerText.rfind("RA,DE=", 0) == 0) {
        return formatUsing(BOTTOM_PATH_MASK, {path.partnerLocator, static_cast<double>(path.qtfDeg),
                                              "\xF8", static_cast<double>(path.qrbKm), "km"}) +
               showerText;
    }
    return formatUsing(BOTTOM_MASK, {path.partnerLocator, static_cast<double>(path.qtfDeg), "\xF8",
                                     static_cast<double>(path.qrbKm), "km", showerText});
}

std::string graphReadoutText(const DayPrediction& day, int mouseX) {
    const int column = static_cast<int>(std::floor(mouseX / 8.0 + 1.0));
    // Three text columns make an hour, and only full hours are read: x 208 is column 27, which
    // gives k = 14, or 7 UT. Columns left of the scale give a negative k, which the next line
    // turns into 0.
    int k = static_cast<int>(std::floor((column - 4) / 3.0)) * 2;
    if (k < 0 || k >= ENTRIES) k = 0;
    const HalfHourPrediction& e = entry(day, k);
    return formatUsing(
        "## \\\\###\\\\####\\ \\###\\  \\\\  \\####",
        {static_cast<double>(k / 2), "UT ", static_cast<double>(e.efficiencyPct), "%",
         static_cast<double>(e.pathLossDb), "dB", static_cast<double>(e.waitMinutes), "min",
         "ZHR:", static_cast<double>(e.showerZhr)});
}

void drawDayGraph(Console& console, const StationParameters& station,
                  const PropagationState& state) {
    // Hidden so that the drawing does not run over the pointer; both paths show it again at their
    // end.
    console.mouseHide();
    if (isCgaDisplay(station)) {
        drawTwoColour(console, state);
    } else {
        drawSixteenColour(console, state);
    }
}

void showGraphReadout(Console& console, const StationParameters& station,
                      const DayPrediction& day) {
    if (isCgaDisplay(station)) return;
    console.pc().service();
    const MouseReading reading = console.pc().mouse.read();
    console.setColour(14);
    console.printAt(25, 47, graphReadoutText(day, reading.x));
    console.locate(1, 1);
}

}  // namespace trelvik
