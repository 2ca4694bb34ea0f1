// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>

#include "displays/prediction_graph.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

// A day with a shower window in the middle, a gap in the waiting time and a ZHR peak.
DayPrediction sampleDay() {
    // Each field is a simple function of the index, so a reader can work out expected texts by
    // hand. Entry 10 holds 90 % (50 + 45 * sin 2.0 = 90.9, cut to a whole number), -180 dB, 200
    // minutes and ZHR 40, the values SixteenColourGolden expects in row 25.
    DayPrediction day;
    for (int i = 0; i < 48; ++i) {
        HalfHourPrediction& e = day.entries[static_cast<std::size_t>(i)];
        e.efficiencyPct = static_cast<std::int16_t>(50 + 45 * std::sin(i * 0.2));
        e.reflectionFlag = i >= 14 && i <= 30 ? 5 : 0;
        e.pathLossDb = static_cast<std::int16_t>(-170 - i);
        // The ZHR climbs to 114 at entry 47. From entry 41 on it lies above 100, so the curve
        // leaves the top of the rate axis.
        e.showerZhr = 20.0f + 2.0f * static_cast<float>(i);
        e.sporadicHr = 8.0f + static_cast<float>(i % 12);
        // Entries 10 to 12 are over the limit of 100 minutes that WhichSegmentsAreDrawn pins down,
        // and this makes the gap in the curve.
        e.waitMinutes = i >= 10 && i <= 12 ? 200.0f : 30.0f + static_cast<float>(i);
    }
    return day;
}

// All four bounds are inclusive. The default rows 21 to 319 leave out rows 20 and 320, where
// efficiencyY puts 100 % and 0 % in the sixteen-colour layout.
int pixelsOfColour(const Screen& screen, int colour, int x1, int x2, int y1 = 21, int y2 = 319) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) count += screen.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// The expected strings fix the column widths as well as the words, because these texts are
// compared with whole screen rows further down.
TEST(PredictionGraphTest, DateBottomLineAndReadoutTexts) {
    TimeAndRadiant time;
    time.predictionDay = 14;
    time.predictionMonth = 8;
    time.predictionYear = 1998;
    // The day takes two places, the month three and the year five, padded with blanks, so the text
    // is 12 characters long for both dates.
    EXPECT_EQ(graphDateText(time), "14-  8- 1998");
    time.predictionDay = 3;
    time.predictionMonth = 1;
    time.predictionYear = 1997;
    EXPECT_EQ(graphDateText(time), " 3-  1- 1997");

    PathGeometry path;
    path.partnerLocator = "JO65AA";
    path.qtfDeg = 45;
    path.qrbKm = 1234;
    // Locator, bearing and distance fill exactly 19 characters, so the shower name starts in
    // column 20.
    EXPECT_EQ(graphBottomLine(path, "Perseids"), "JO65AA  45\xF8  1234kmPerseids");
    // A shower name is cut to eight characters, here "Perseid+" out of "Perseid+Kappa-C".
    EXPECT_EQ(graphBottomLine(path, "Perseid+Kappa-C"), "JO65AA  45\xF8  1234kmPerseid+");
    // A manual radiant is shown whole from column 20, its values where the radiant buttons
    // of columns 26-27 and 29-30 change them.
    EXPECT_EQ(graphBottomLine(path, "RA,DE= 350, 58"), "JO65AA  45\xF8  1234kmRA,DE= 350, 58");
    EXPECT_EQ(graphBottomLine(path, "RA,DE= 83,-22").substr(19), "RA,DE= 83,-22");

    DayPrediction day;
    // The readout shows full hours only: hour h reads entry 2 * h, so hour 5 reads entry 10.
    HalfHourPrediction& five = day.entries[10];
    five.efficiencyPct = 45;
    five.pathLossDb = -190;
    five.waitMinutes = 3.2f;
    five.showerZhr = 13.1f;
    // Hour 5 owns the columns 19..21: pixels 144..167.
    for (int x : {144, 160, 167}) {
        EXPECT_EQ(graphReadoutText(day, x), " 5 UT 45% -190dB   3min ZHR:  13") << x;
    }
}

// An hour is three text columns wide and hour h starts in column 4 + 3 * h: hour 2 in column 10,
// hour 23 in column 73.
TEST(PredictionGraphTest, ReadoutHourUnderTheMouse) {
    DayPrediction day;
    // Each efficiency equals its own index, so the percentage in the readout tells which entry was
    // read.
    for (int i = 0; i < 48; ++i) day.entries[static_cast<std::size_t>(i)].efficiencyPct = i;
    struct Case {
        int column;
        int hour;
    };
    // Columns 1..6 and everything right of the 23 h columns (73..75) show hour 0.
    const Case cases[] = {{1, 0},   {6, 0},   {7, 1},  {9, 1}, {10, 2},
                          {73, 23}, {75, 23}, {76, 0}, {80, 0}};
    for (const Case& c : cases) {
        // Text columns count from 1 and are 8 pixels wide, so this is the leftmost pixel of the
        // column: column 10 starts at pixel 72.
        const std::string text = graphReadoutText(day, (c.column - 1) * 8);
        EXPECT_EQ(text.substr(0, 2), formatUsing("##", {static_cast<double>(c.hour)}))
            << "column " << c.column;
        // Characters 5 to 7 hold the percentage. Hour 23 must show 46, the full hour and not the
        // half hour 47.
        EXPECT_EQ(text.substr(5, 3), formatUsing("###", {static_cast<double>(c.hour * 2)}));
        // The length stays the same for every hour tested, so a new readout covers the whole of
        // the previous one.
        EXPECT_EQ(text.size(), 32u);
    }
}

// The expected values follow from straight scales. Half hours are 12 pixels apart from x = 40. In
// sixteen colours a unit of rate or a dB is 3 pixels, with the zero rate at y = 320. In two
// colours it is 1.6 pixels, with the zero rate at y = 180.
TEST(PredictionGraphTest, PlottingCoordinates) {
    using L = GraphLayout;
    EXPECT_EQ(graphX(0), 40);
    EXPECT_EQ(graphX(47), 604);
    // A ZHR above the axis: mirrored back at entry 0 only.
    EXPECT_EQ(rateY(L::SIXTEEN_COLOUR, 120, true), 40);
    // 320 - 3 * 120 gives -40. Entries after the first keep the negative y, so their line runs off
    // the top of the screen.
    EXPECT_EQ(rateY(L::SIXTEEN_COLOUR, 120, false), -40);
    EXPECT_EQ(rateY(L::SIXTEEN_COLOUR, 50, false), 170);
    EXPECT_EQ(rateY(L::TWO_COLOUR, 100, false), 20);
    EXPECT_EQ(rateY(L::TWO_COLOUR, 50, false), 100);
    EXPECT_EQ(rateY(L::TWO_COLOUR, 120, true), 12);
    EXPECT_EQ(efficiencyY(L::SIXTEEN_COLOUR, 100, false), 20);
    EXPECT_EQ(efficiencyY(L::SIXTEEN_COLOUR, 0, true), 320);
    EXPECT_EQ(lossY(L::SIXTEEN_COLOUR, -150, false), 20);
    EXPECT_EQ(lossY(L::SIXTEEN_COLOUR, -200, false), 170);
    EXPECT_EQ(lossY(L::SIXTEEN_COLOUR, -250, false), 320);
    // The top of the loss axis is -150 dB at y = 20. A loss of -100 dB lies 50 dB higher, so 20 -
    // 150 = -130, and entry 0 again drops the sign.
    EXPECT_EQ(lossY(L::SIXTEEN_COLOUR, -100, false), -130);
    EXPECT_EQ(lossY(L::SIXTEEN_COLOUR, -100, true), 130);
    EXPECT_EQ(lossY(L::TWO_COLOUR, -150, false), 20);
    EXPECT_EQ(lossY(L::TWO_COLOUR, -200, false), 100);
    EXPECT_EQ(lossY(L::TWO_COLOUR, -250, false), 180);
}

TEST(PredictionGraphTest, WhichSegmentsAreDrawn) {
    DayPrediction day;
    // Clears all 48 flags before setting the listed ones, so no call depends on the one before it.
    auto flags = [&](std::initializer_list<int> shower) {
        for (auto& e : day.entries) e.reflectionFlag = 0;
        for (int i : shower) day.entries[static_cast<std::size_t>(i)].reflectionFlag = 5;
    };
    flags({9});  // one half hour alone draws nothing
    for (int i = 1; i < 48; ++i) EXPECT_FALSE(lossSegmentDrawn(day, i)) << i;
    flags({9, 10});  // the segment ending at 10 needs the flag of 11 too
    EXPECT_FALSE(lossSegmentDrawn(day, 10));
    flags({9, 10, 11});
    EXPECT_TRUE(lossSegmentDrawn(day, 10));
    EXPECT_TRUE(lossSegmentDrawn(day, 11));
    EXPECT_FALSE(lossSegmentDrawn(day, 12));
    // The end of the day behaves differently. With 9 to 11 set, the segment ending at 11 is drawn,
    // but with 44 to 46 set the one ending at 46 is not. It appears once entry 47 is flagged too.
    flags({44, 45, 46});
    EXPECT_FALSE(lossSegmentDrawn(day, 46));
    EXPECT_TRUE(lossSegmentDrawn(day, 45));
    flags({45, 46, 47});
    EXPECT_TRUE(lossSegmentDrawn(day, 46));
    EXPECT_TRUE(lossSegmentDrawn(day, 47));

    // Only the entry where a segment ends decides. Exactly 100 minutes is already too long, while
    // the segment ending at 6 is drawn although it starts from the 100 minutes of entry 5.
    day.entries[5].waitMinutes = 100.0f;
    day.entries[6].waitMinutes = 99.9f;
    EXPECT_FALSE(waitSegmentDrawn(day, 5));
    EXPECT_TRUE(waitSegmentDrawn(day, 6));
}

TEST(PredictionGraphTest, LossCurveOnlyWithTheShowerAndGapsInTheWaitingTime) {
    CalculatorFixture f;
    f.console.setGraphicsMode();
    f.state.time.predictionDay = 14;
    f.state.time.predictionMonth = 8;
    f.state.time.predictionYear = 1998;
    f.state.day = sampleDay();
    // Without flags the loss curve must vanish and the efficiency curve must keep to one colour,
    // so colours 10 and 7 are both expected to be absent.
    for (auto& e : f.state.day.entries) e.reflectionFlag = 0;
    drawDayGraph(f.console, f.station, f.state);
    EXPECT_EQ(pixelsOfColour(f.pc.screen, 10, 41, 615), 0);
    EXPECT_EQ(pixelsOfColour(f.pc.screen, 7, 41, 615), 0);  // efficiency all light red
    EXPECT_GT(pixelsOfColour(f.pc.screen, 12, 41, 615), 0);

    f.state.day = sampleDay();
    drawDayGraph(f.console, f.station, f.state);  // redrawn over itself, as after a day step
    // Loss in light green from 14 to 30 only (its segments end at 15..29).
    EXPECT_EQ(pixelsOfColour(f.pc.screen, 10, 41, graphX(14) - 1), 0);
    EXPECT_EQ(pixelsOfColour(f.pc.screen, 10, graphX(30) + 1, 615), 0);
    EXPECT_GT(pixelsOfColour(f.pc.screen, 10, graphX(14), graphX(30)), 0);
    // No waiting time from 9 to 12; the segment from 12 to 13 comes down from above.
    EXPECT_EQ(pixelsOfColour(f.pc.screen, 13, graphX(9) + 1, graphX(12) - 1, 0, 349), 0);
    EXPECT_GT(pixelsOfColour(f.pc.screen, 13, graphX(12) + 1, graphX(13), 21, 319), 0);
    EXPECT_EQ(f.row(1, 1, 52), "Trail Efficiency, Path Loss, Twait, ZHR 14-  8- 1998");
    EXPECT_EQ(f.row(1, 65, 4), "-  +");
}

TEST(PredictionGraphTest, SixteenColourGolden) {
    CalculatorFixture f;
    f.console.setGraphicsMode();
    f.state.day = sampleDay();
    f.state.path.partnerLocator = "JO65AA";
    f.state.path.qtfDeg = 45;
    f.state.path.qrbKm = 1234;
    f.state.shower.currentShowerText = "Perseids";
    f.state.time.predictionDay = 14;
    f.state.time.predictionMonth = 8;
    f.state.time.predictionYear = 1998;
    drawDayGraph(f.console, f.station, f.state);
    // Pixel 160 lies in column 21, the last of the three columns of hour 5, so the readout comes
    // from entry 10.
    f.pc.mouse.moveTo(160, 200);
    showGraphReadout(f.console, f.station, f.state.day);
    EXPECT_EQ(f.trimmedRow(25),
              "JO65AA  45\xF8  1234kmPerseids                    5 UT 90% -180dB 200min "
              "ZHR:  40");
    expectGolden(f.pc.screen, "prediction_graph_vga.png", 0, 0, 640, 350);
}

TEST(PredictionGraphTest, TwoColourLayoutWaitsForAKey) {
    CalculatorFixture f("KP20ME", "CGA");
    f.state.day = sampleDay();
    f.state.path.partnerLocator = "JO65AA";
    f.state.path.qtfDeg = 45;
    f.state.path.qrbKm = 1234;
    f.state.shower.currentShowerText = "Perseids";
    f.state.time.predictionDay = 14;
    f.state.time.predictionMonth = 8;
    f.state.time.predictionYear = 1998;
    // Set inside the callback and tested at the end. Without it the test would pass even if the
    // graph never stopped to wait and none of the checks ran.
    bool shown = false;
    f.check([&] {
        shown = true;
        EXPECT_EQ(f.pc.screen.mode(), ScreenMode::GRAPHICS_640X200);
        EXPECT_EQ(f.trimmedRow(1), "Trail Efficiency, Loss, T-wait, (Z)HR");
        // The heading pads the shower name to 14 places before the 12 characters of the date,
        // while the bottom line cuts the name to eight.
        EXPECT_EQ(f.row(2, 7, 26), "Perseids      14-  8- 1998");
        EXPECT_EQ(f.trimmedRow(25), "JO65AA  45\xF8  1234kmPerseids");
        expectGolden(f.pc.screen, "prediction_graph_cga.png", 0, 0, 640, 200);
    });
    // The step must be queued before drawDayGraph is called, and after the check, so that the
    // screen is examined while the graph is still waiting.
    f.key("x");
    drawDayGraph(f.console, f.station, f.state);
    EXPECT_TRUE(shown);
    // An empty queue shows that the key was really taken, so the graph did wait for it.
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

}  // namespace
}  // namespace trelvik::displays_test
