// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>
#include <cstdlib>

#include "displays/calculator.h"
#include "propagation/path_model.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Draws the text summary of a computed day: head lines, command list, sidescatter elevations and
// the hourly table, with frames on a 16-colour display. The day's figures are read from
// PropagationState, but the sidescatter list runs its own computation while it draws. Text
// positions are fixed, and the click targets in summaryClickCommand and the entry fields for
// locator and ERP count on them.
constexpr int BLUE = 1;

void printUsingAt(Console& console, int row, int column, std::string_view mask,
                  const std::vector<FormatValue>& values) {
    console.locate(row, column);
    console.printUsing(mask, values);
}

void drawHeadLines(CalculatorContext& context) {
    Console& console = context.console;
    const PropagationState& state = context.propagation;
    const TimeAndRadiant& t = state.time;
    const DayPrediction& day = state.day;
    console.printAt(2, 14, "DATE :(DD-MM-YYYY)..");
    console.printNumber(t.predictionDay);
    console.print("-");
    console.printNumber(static_cast<float>(t.predictionMonth));
    console.print("-");
    console.printNumber(static_cast<float>(t.predictionYear));
    // The first string field is as wide as its label, 21 columns from column 14, so the value
    // starts in column 35. The locator line below has the same layout, and newLocator opens its
    // entry field at that column.
    printUsingAt(console, 3, 14, "\\                   \\\\            \\",
                 {"SHOWER :............ ", state.shower.currentShowerText});
    printUsingAt(console, 4, 14, "\\                   \\\\     \\",
                 {"TO LOCATOR :........ ", state.path.partnerLocator});
    printUsingAt(console, 5, 14, "\\                  \\ ###\\\\###\\\\#### \\\\",
                 {"AZIM&ELEV&DISTANCE:.", static_cast<double>(state.path.qtfDeg), "\xF8",
                  static_cast<double>(state.path.pathElevationDeg), "\xF8",
                  static_cast<double>(state.path.qrbKm), "km"});
    // 0 means that no ERP was entered, so the station's own value is shown.
    const float erpKw = state.setErpKw != 0.0f ? state.setErpKw : context.station.erpKw;
    printUsingAt(console, 6, 14, "\\                  \\ ### \\ \\ ### \\\\",
                 {"LOWEST Tw & ERP(kW):", static_cast<double>(day.lowestWaitMinutes), "min",
                  static_cast<double>(erpKw), "kW"});
    printUsingAt(console, 7, 14, "\\                   \\###\\  \\\\   \\\\\\",
                 {"MAXIMUM EFFICIENCY:.", static_cast<double>(day.maxEfficiencyPct), "% @ ",
                  maxEfficiencyHourText(day.maxEfficiencyHour), "UT"});
}

// The letters in angle brackets are also click targets, so moving an item means changing TARGETS
// in summaryClickCommand. In "Graphic display <G>" the G is the 18th character, which puts it in
// column 54 + 17 = 71 of row 2.
void drawCommandList(Console& console) {
    static constexpr const char* ITEMS[] = {
        "Graphic display <G>",    "Other Locator.. <L>", "Other Shower... <W>",
        "Set station ERP <E>",    "Restart........ <R>", "Edit skeds......<S>",
        "Change day..... <+><->",
    };
    int row = 2;
    for (const char* item : ITEMS) console.printAt(row++, 54, item);
    console.printAt(23, 56, "Offset graphics..<O>");
    console.printAt(24, 56, "Refl. area map...<M>");
}

void drawSidescatterList(CalculatorContext& context) {
    Console& console = context.console;
    PropagationState& state = context.propagation;
    console.setColour(14);
    console.printAt(9, 61, "Optimum elevation");
    console.printAt(10, 62, "for sidescatter");
    console.setColour(7);
    console.printAt(11, 61, "Offset Opt.elev.");
    int row = 12;
    for (int offset = 10; offset <= 90; offset += 10) {
        // Input and result both pass through state.reflection, so drawing the list overwrites
        // offsetDeg. A click on the list sets it again before the day is recomputed.
        state.reflection.offsetDeg = static_cast<float>(offset);
        computeOffsetElevation(state, context.station);
        const float elevation = state.reflection.offsetElevationDeg;
        if (elevation > -5.0f) {
            printUsingAt(
                console, row++, 62, "## &   ##.# &",
                {static_cast<double>(offset), "\xF8", static_cast<double>(elevation), "\xF8"});
        }
    }
}

void drawTable(Console& console, const DayPrediction& day) {
    console.setColour(14);
    console.printAt(9, 4, "Reflection efficiency, path loss, shower radiant & ZHR");
    console.setColour(7);
    console.printAt(10, 4, "UT eff loss[dB] Az\xF8 El\xF8 ZHR UT eff loss[dB] Az\xF8 El\xF8 ZHR");
    for (int n = 0; n < 24; ++n) {
        // Hours 12 to 23 on the right half first, then hours 0 to 11 on the left.
        const int i = n < 12 ? 24 + 2 * n : 2 * (n - 12);
        // Both halves share rows 11 to 22. For n = 0, i is 24, so 12 UT goes to row 11, column 32;
        // for n = 13, i is 2, so 1 UT goes to row 12, column 4. The odd entries, the half hours,
        // are not shown.
        const int row = 11 + n % 12;
        const int column = n < 12 ? 32 : 4;
        const HalfHourPrediction& e = day.entries[static_cast<std::size_t>(i)];
        console.locate(row, column);
        // Without a reflection there is no path loss to print. The mask has blanks in that place,
        // so azimuth starts at the same offset as in the other mask; both are 27 columns wide and
        // end before the right half begins at column 32.
        if (e.reflectionFlag == 0) {
            console.setColour(12);
            console.printUsing(
                "## ###         ### ### ####",
                {i / 2.0, static_cast<double>(e.efficiencyPct), static_cast<double>(e.radiantAzDeg),
                 static_cast<double>(e.radiantElDeg), static_cast<double>(e.showerZhr)});
        } else {
            console.setColour(7);
            console.printUsing(
                "## ###  ###    ### ### ####",
                {i / 2.0, static_cast<double>(e.efficiencyPct),
                 static_cast<double>(std::abs(e.pathLossDb)), static_cast<double>(e.radiantAzDeg),
                 static_cast<double>(e.radiantElDeg), static_cast<double>(e.showerZhr)});
        }
    }
    console.setColour(7);
}

// Coordinates are pixels and follow the text cells, 8 wide and 14 high on the 640x350 screen with
// 80 columns and 25 rows. Row 10 starts at y = 9 * 14 = 126, where the box round the table heading
// begins, and row 22 ends just above y = 308. The line at x = 240 runs through the blank column 31
// between the table halves.
void drawFrames(Screen& screen) {
    screen.box(88, 10, 415, 105, 3);
    screen.box(475, 140, 620, 154, 7);
    screen.box(475, 110, 620, 308, 2);
    screen.box(18, 126, 465, 139, 7);
    screen.line(240, 126, 240, 308, 7);
    screen.box(18, 110, 465, 308, 2);
}

}  // namespace

void showCalculatorSummary(CalculatorContext& context) {
    Console& console = context.console;
    const bool cga = isCgaDisplay(context.station);
    if (cga) {
        console.setTextMode();
    } else if (console.screen().mode() != ScreenMode::GRAPHICS_640X350) {
        console.setGraphicsMode();
    }
    // drawHeadLines and drawCommandList set no colour of their own and rely on this one.
    console.setColour(7, BLUE);
    console.clearScreen();
    drawHeadLines(context);
    drawCommandList(console);
    drawSidescatterList(context);
    drawTable(console, context.propagation.day);
    // The frames need the pixel screen, which a CGA station does not get here.
    if (!cga) drawFrames(console.screen());
}

}  // namespace trelvik
