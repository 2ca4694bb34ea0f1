// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/reflection_map.h"

#include <algorithm>
#include <cmath>

#include "displays/nearest_pixel.h"
#include "displays/screen_keys.h"
#include "propagation/angles.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Draws the map for one half hour at a time and steps through the day as keys are pressed.
// showReflectionAreaMap draws the title and the fixed layout, then drawReflectionMapFrame adds
// each half hour on top without clearing, so the day's reflection points pile up. The index k and
// the longest bar lengths sit in ReflectionMapState and pass from frame to frame. A frame leaves
// its gauge pointers on the screen, and the loop draws over them before the next one.
constexpr int OWN_X = 320;
constexpr int OWN_Y = 175;
constexpr int REACH_RADIUS = 82;
constexpr int AZ_X = 75;
constexpr int AZ_Y = 300;
constexpr int EL_X = 500;
constexpr int EL_Y = 335;
constexpr int POINTER_COLOUR = 14;
constexpr int GAUGE_COLOUR = 8;

// Azimuth 0 points up and the angle runs clockwise. For 90 degrees the sideways reach is 0.68 * 60
// = 40.8, so the tip is at (116, 300); for 180 it is at (75, 330).
MapPoint azimuthPointer(int azimuthDeg) {
    const double a = azimuthDeg * DEG_TO_RAD;
    return {nearestPixel(AZ_X + 0.68 * 60 * std::sin(a)),
            nearestPixel(AZ_Y - 0.5 * 60 * std::cos(a))};
}

// Elevation 0 points right and 90 points up: the tips are (586, 335) and (500, 272).
MapPoint elevationPointer(int elevationDeg) {
    const double e = elevationDeg * DEG_TO_RAD;
    return {nearestPixel(EL_X + 1.428 * 60 * std::cos(e)),
            nearestPixel(EL_Y - 1.05 * 60 * std::sin(e))};
}

void drawTitle(Console& console) {
    console.setColour(5);
    console.printAt(1, 30, "Reflection Area Map");
}

}  // namespace

// The distance is rounded to whole 10 km units before it is scaled, so nearby distances share a
// pixel. For 1234 km at 90 degrees r is 123, and the point is (404, 175).
MapPoint mapProjection(double distanceKm, double bearingDeg) {
    const double r = std::nearbyint(distanceKm / 10.0);
    const double b = bearingDeg * DEG_TO_RAD;
    return {nearestPixel(OWN_X + 0.68 * r * std::sin(b)),
            nearestPixel(OWN_Y - 0.5 * r * std::cos(b))};
}

std::string mapTimeText(int k) {
    const int hours = k / 2;
    const std::string minutes = k % 2 == 0 ? "00" : "30";
    std::string text = std::to_string(hours) + minutes;
    // Hours below 10 give three characters: k = 1 makes "030", then "0030".
    if (text.size() == 3) text = "0" + text;
    return text;
}

void drawReflectionMapLayout(Console& console, int colour) {
    Screen& screen = console.screen();
    console.setColour(colour, 0);
    screen.line(250, 325, 450, 325, colour);
    screen.line(250, 339, 450, 339, colour);
    screen.filledBox(21, 28, 89, 25, 7);
    struct Label {
        int row;
        int column;
        const char* text;
    };
    // These texts leave gaps for the numbers of drawReflectionMapFrame, so the two must move
    // together. The elevation, for instance, goes to columns 76 to 78 of row 25, just before the
    // degree sign in column 79.
    static constexpr Label LABELS[] = {
        {1, 5, "<Space>"},  {2, 4, " 1000km "}, {19, 10, "N"},
        {19, 64, "90\xF8"}, {22, 3, "W"},       {20, 72, "45"},
        {22, 17, "E"},      {23, 27, "UT"},     {24, 27, "%"},
        {24, 76, "0\xF8"},  {25, 1, "Rad"},     {25, 17, "Az"},
        {25, 10, "S"},      {25, 27, "dB"},     {25, 64, "Radiant elev.  \xF8"},
    };
    for (const Label& label : LABELS) console.printAt(label.row, label.column, label.text);
}

void drawReflectionMapFrame(Console& console, const PropagationState& state,
                            ReflectionMapState& map) {
    Screen& screen = console.screen();
    const HalfHourPrediction& e = state.day.entries[static_cast<std::size_t>(map.k)];
    const int reflectionColour = 7 + e.reflectionFlag;

    screen.circle(OWN_X, OWN_Y, REACH_RADIUS, 2);
    const MapPoint partner = mapProjection(state.path.qrbKm, state.path.qtfDeg);
    screen.circle(partner.x, partner.y, REACH_RADIUS, 3);
    screen.line(OWN_X, OWN_Y, partner.x, partner.y, 8);

    const MapPoint point = mapProjection(e.reflectionDistanceKm, e.reflectionBearingDeg);
    screen.circle(point.x, point.y, 3, reflectionColour);

    screen.circle(AZ_X, AZ_Y, 67, 2);
    screen.circle(AZ_X, AZ_Y, 48, 2);
    screen.paint(AZ_X, AZ_Y, GAUGE_COLOUR, 2);
    // The pointer starts at the point where the fill starts, so it has to be drawn after the fill
    // or it would be covered.
    const MapPoint az = azimuthPointer(e.radiantAzDeg);
    screen.line(AZ_X, AZ_Y, az.x, az.y, POINTER_COLOUR);

    // The arc from 0 to 1.571 radians is the quarter circle from right to top, the same range
    // elevationPointer covers.
    screen.circle(EL_X, EL_Y, 127, 2, 0.0, 1.571);
    screen.circle(EL_X, EL_Y, 95, 2, 0.0, 1.571);
    screen.line(EL_X, EL_Y, 627, EL_Y, 2);
    screen.line(EL_X, EL_Y, EL_X, 243, 2);
    const MapPoint el = elevationPointer(e.radiantElDeg);
    screen.line(EL_X, EL_Y, el.x, el.y, POINTER_COLOUR);

    console.setColour(3);
    console.locate(23, 9);
    console.printUsing("###", {static_cast<double>(e.radiantAzDeg)});
    console.printAt(23, 22, mapTimeText(map.k));
    console.locate(24, 24);
    console.printUsing("##", {static_cast<double>(e.efficiencyPct)});
    console.locate(25, 22);
    console.printNumber(static_cast<float>(e.pathLossDb));
    console.locate(25, 76);
    console.printUsing("###", {static_cast<double>(e.radiantElDeg)});

    console.setColour(reflectionColour);
    // The line is blanked first so that nothing of a longer earlier text stays behind.
    console.printAt(23, 32, std::string(31, ' '));
    console.locate(23, 32);
    const std::string source = e.reflectionFlag == REFLECTION_BY_SHOWER
                                   ? state.shower.currentShowerText
                                   : std::string("Sporadic");
    console.printUsing("\\                \\###\\\\####\\ \\",
                       {source, static_cast<double>(e.reflectionBearingDeg), "\xF8",
                        static_cast<double>(e.reflectionDistanceKm), "km"});
    console.setColour(7);

    // The blue part shows how far the bar reached earlier in the day.
    const int loss = 2 * e.pathLossDb + 500;
    // Two pixels per dB: a path loss of -180 gives 140, so the bar ends at x = 390. The frame
    // lines from 250 to 450 thus span -250 to -150 dB.
    map.longestLossBar = std::max(map.longestLossBar, loss);
    screen.filledBox(250, 345, 250 + loss, 340, 6);
    // Starts where the current bar ends and runs to the longest so far. The two boxes together
    // cover all that was drawn before, so a shorter bar needs no clearing.
    screen.filledBox(250 + loss, 345, 250 + map.longestLossBar, 340, 1);
    const int efficiency = 2 * e.efficiencyPct;
    map.longestEfficiencyBar = std::max(map.longestEfficiencyBar, efficiency);
    screen.filledBox(250, 331, 250 + efficiency, 326, 8);
    screen.filledBox(250 + efficiency, 331, 250 + map.longestEfficiencyBar, 326, 1);
}

void showReflectionAreaMap(Console& console, const PropagationState& state) {
    console.setGraphicsMode();
    console.setColour(7, 0);  // the map is drawn on black whatever the caller's colours were
    console.clearScreen();
    drawTitle(console);
    drawReflectionMapLayout(console, 2);
    ReflectionMapState map;
    while (true) {
        drawReflectionMapFrame(console, state, map);
        if (console.waitKey() != keys::SPACE) return;
        const HalfHourPrediction& e = state.day.entries[static_cast<std::size_t>(map.k)];
        const MapPoint az = azimuthPointer(e.radiantAzDeg);
        const MapPoint el = elevationPointer(e.radiantElDeg);
        // The old pointers are computed again from the same entry, before k moves on, so the lines
        // hit the same pixels. This hides the azimuth pointer in its filled gauge; the elevation
        // gauge has no fill, so there a line in this colour stays visible.
        console.screen().line(AZ_X, AZ_Y, az.x, az.y, GAUGE_COLOUR);
        console.screen().line(EL_X, EL_Y, el.x, el.y, GAUGE_COLOUR);
        // After entry 47 the collected points are cleared and the day starts again. The longest
        // bars are kept, so from then on the blue parts show the maximum of the whole day.
        if (++map.k == static_cast<int>(HALF_HOURS_PER_DAY)) {
            console.clearScreen();
            drawTitle(console);
            drawReflectionMapLayout(console, 7);
            map.k = 0;
        }
    }
}

}  // namespace trelvik
