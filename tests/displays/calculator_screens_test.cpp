// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's screens as the operator meets them: keys and clicks in, rows of the screen
// and the engine's records out.

#include "displays/calculator.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

// The arguments of row are row, first column and length. The mode is checked as well as the title.
bool graphShown(const CalculatorFixture& f) {
    return f.pc.screen.mode() == ScreenMode::GRAPHICS_640X350 &&
           f.row(1, 1, 39) == "Trail Efficiency, Path Loss, Twait, ZHR";
}

// The mode is left open, because the summary comes up in text mode on a CGA and with a drawn frame
// on a VGA.
bool summaryShown(const CalculatorFixture& f) {
    return f.row(2, 14, 20) == "DATE :(DD-MM-YYYY)..";
}

// Keys, text, clicks and checks only line up as steps here; f.run plays them in order. Each check
// therefore sees the screen as the keys before it left it, and a new step must stand at its right
// place in the sequence.
TEST(CalculatorScreensTest, NewLocatorLeadsToTheSummaryOnCga) {
    CalculatorFixture f("KP20ME", "CGA");
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(1),
                  "              GRADIENT & EFFICIENCY FOR MAJOR AND Minor SHOWERS");
        EXPECT_EQ(f.trimmedRow(3), "                   For today 14-08-1998");
        EXPECT_EQ(f.row(4, 25, 14), " DATE OK?<*/N>");
    });
    f.key("Y");
    f.check([&] { EXPECT_EQ(f.row(8, 25, 10), " LOCATOR? "); });
    f.type("JO65AA");  // six characters complete the field
    f.check([&] {
        EXPECT_EQ(f.pc.screen.mode(), ScreenMode::TEXT_80X25);
        EXPECT_TRUE(summaryShown(f));
        EXPECT_EQ(f.row(2, 14, 35), "DATE :(DD-MM-YYYY).. 14 - 8 - 1998 ");
        EXPECT_EQ(f.row(4, 14, 27), "TO LOCATOR :........ JO65AA");
        EXPECT_EQ(f.row(10, 4, 55),
                  "UT eff loss[dB] Az\xF8 El\xF8 ZHR UT eff loss[dB] Az\xF8 El\xF8 ZHR");
        EXPECT_EQ(f.row(11, 4, 2), " 0");
        // The table has two halves of twelve hours side by side: 0 to 11 UT from column 4 and 12
        // to 23 UT from column 32, both on rows 11 to 22. Hour 23 thus stands on row 11 + (23 -
        // 12) = 22.
        EXPECT_EQ(f.row(11, 32, 2), "12");
        EXPECT_EQ(f.row(22, 32, 2), "23");
        EXPECT_EQ(f.row(8, 54, 22), "Change day..... <+><->");
        EXPECT_EQ(f.state.locator.defaultLocator, "JO65AA");
    });
    f.key("L");
    f.check([&] { EXPECT_EQ(f.row(4, 14, 21), "TO LOCATOR :........ "); });
    f.type("JO43XN");
    f.check([&] {
        EXPECT_EQ(f.pc.screen.mode(), ScreenMode::TEXT_80X25);
        EXPECT_EQ(f.row(4, 14, 27), "TO LOCATOR :........ JO43XN");
        EXPECT_EQ(f.state.path.qrbKm, 1171);
        EXPECT_EQ(f.state.locator.defaultLocator, "JO65AA");  // "L" offers no default
    });
    f.key("R");
    f.run();
    // No step may be left over: an early return from the calculator would leave some unplayed.
    EXPECT_TRUE(f.frontEnd.steps.empty());
    // No shower was chosen on the way, so none may be named.
    EXPECT_TRUE(f.state.shower.currentShowerText.empty());
}

// On a VGA a new locator leads to the graph first, both from the opening questions and from "L",
// and the summary comes only after a key or click there.
TEST(CalculatorScreensTest, NewLocatorLeadsToTheGraphOnVga) {
    CalculatorFixture f;
    f.key("Y");
    f.type("JO65AA");
    f.check([&] { EXPECT_TRUE(graphShown(f)); });
    f.key("x");
    f.check([&] {
        EXPECT_TRUE(summaryShown(f));
        EXPECT_EQ(f.pc.screen.pixel(88, 50), 3);  // the frame round the head lines
    });
    f.key("L");
    f.type("JO43XN");
    f.check([&] {
        EXPECT_TRUE(graphShown(f));
        EXPECT_EQ(f.row(25, 1, 7), "JO43XN ");
    });
    f.click(5, 5);  // any click leaves the graph for the summary
    f.key("R");
    f.run();
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

// The day can be stepped from the graph and from the summary, and each time the same display has
// to come back with the new date. The dates run 14, 15, 13 and 14 August.
TEST(CalculatorScreensTest, SidescatterClickDayStepsAndGraphButtons) {
    CalculatorFixture f;
    f.key("Y");
    f.type("JO65AA");
    f.key("x");
    // Row 14 of the offset column stands for 30 degrees, as row 12 is 10 and each row below adds
    // 10.
    f.click(14, 70);
    f.check([&] {
        EXPECT_TRUE(graphShown(f));
        EXPECT_EQ(f.calculator.calcCommand, "OFFSET");
        EXPECT_FLOAT_EQ(f.state.reflection.offsetDeg, 30.0f);
    });
    f.click(1, 68);  // the graph's "+" button
    f.check([&] {
        EXPECT_TRUE(graphShown(f));
        EXPECT_EQ(f.row(1, 41, 12), "15-  8- 1998");
    });
    f.key("-");
    f.key("-");
    f.check([&] { EXPECT_EQ(f.row(1, 41, 12), "13-  8- 1998"); });
    f.key("Enter");
    f.key("+");  // in the summary: the summary again, a day later
    f.check([&] {
        EXPECT_TRUE(summaryShown(f));
        EXPECT_EQ(f.row(2, 34, 15), " 14 - 8 - 1998 ");
        // The last command replaces "OFFSET", which the steps in the graph came after.
        EXPECT_EQ(f.calculator.calcCommand, "+");
    });
    f.key("R");
    f.run();
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

// The state is filled by hand and the summary drawn directly, without a script, so each printed
// figure can be traced to one value set here.
TEST(CalculatorScreensTest, SummaryHeadLinesAndTableRows) {
    CalculatorFixture f("KP20ME", "CGA");
    PropagationState& s = f.state;
    s.time.predictionDay = 14;
    s.time.predictionMonth = 8;
    s.time.predictionYear = 1998;
    s.shower.currentShowerText = "Perseids";
    s.path.partnerLocator = "JO43XN";
    s.path.qrbKm = 1171;
    s.path.qtfDeg = 238;
    // Printed without decimals, so 5.4 appears as 5.
    s.path.pathElevationDeg = 5.4f;
    s.day.lowestWaitMinutes = 7;
    s.day.maxEfficiencyPct = 87;
    s.day.maxEfficiencyHour = 0.5f;
    HalfHourPrediction& zero = s.day.entries[0];
    // Entries lie half an hour apart: index 0 is 0 UT and index 24 is 12 UT. The loss of -201
    // stays blank in the row for this hour, and 12.4 is printed as 12.
    zero = {35, 0, -201, 12.4f, 9, 50, 123, 4, 500, 200};
    HalfHourPrediction& noon = s.day.entries[24];
    // Here the loss is shown, without its sign: -187 becomes 187.
    noon = {87, 5, -187, 60.0f, 9, 4, 250, 45, 600, 230};
    showCalculatorSummary(f.context);
    EXPECT_EQ(f.row(3, 14, 35), "SHOWER :............ Perseids      ");
    EXPECT_EQ(f.row(5, 14, 38), "AZIM&ELEV&DISTANCE:. 238\xF8   5\xF8 1171 km");
    EXPECT_EQ(f.row(6, 14, 35),
              "LOWEST Tw & ERP(kW):   7 min " + formatUsing("###", {f.station.erpKw}) + " kW");
    EXPECT_EQ(f.row(7, 14, 35), "MAXIMUM EFFICIENCY:.  87% @ 0030 UT");
    // Sporadic hour in light red without a loss, shower hour with it.
    EXPECT_EQ(f.row(11, 4, 27), " 0  35         123   4   12");
    EXPECT_EQ(f.pc.screen.cell(11, 4).foreground, 12);
    EXPECT_EQ(f.row(11, 32, 27), "12  87  187    250  45   60");
    EXPECT_EQ(f.pc.screen.cell(11, 32).foreground, 7);
    EXPECT_EQ(f.row(11, 61, 16), "Offset Opt.elev.");
    EXPECT_EQ(f.row(12, 62, 4), "10 \xF8");

    s.setErpKw = 250;  // "E" sets the power in use
    // Nothing but the power has changed since the last drawing: 250 from the state now takes the
    // place of the station's own erpKw.
    showCalculatorSummary(f.context);
    EXPECT_EQ(f.row(6, 14, 35), "LOWEST Tw & ERP(kW):   7 min 250 kW");
}

// An RA of 365 lies above the limit of 360, so the entry screen must come back for both values
// instead of going on to the date.
TEST(CalculatorScreensTest, ManualRadiantOutOfRangeStartsAgain) {
    CalculatorFixture f;
    f.type("365");   // three digits complete the field
    f.key("Enter");  // the Enter after a full field only confirms it
    f.key("Enter");  // an empty declination
    f.check([&] {
        EXPECT_EQ(f.row(3, 1, 20), " Enter  RA and DE of");
        EXPECT_EQ(f.row(22, 24, 4), "RA\xF8?");
        // The empty declination counts as 0, and the refused values still stand in the text until
        // new ones are entered.
        EXPECT_EQ(f.state.shower.currentShowerText, "RA,DE= 365, 0");
    });
    f.type("350");
    f.key("Enter");  // out of habit after the full field: it only confirms it
    // Two digits do not fill this field, so here the Enter is needed to end it.
    f.type("58");
    f.key("Enter");
    f.check([&] { EXPECT_EQ(f.row(14, 2, 16), "DATE? DD-MM-YYYY"); });
    // Day and month are typed together without a separator, then the year: 0108 is 1 August.
    f.type("0108");
    f.type("1998");
    // This call plays the steps lined up above, in place of f.run, and gives back the date; the
    // radiant itself goes into the state.
    const ManualRadiantResult date = enterManualRadiant(f.context);
    EXPECT_EQ(f.state.shower.currentShowerText, "RA,DE= 350, 58");
    EXPECT_FLOAT_EQ(f.state.shower.raDeg, 350.0f);
    EXPECT_FLOAT_EQ(f.state.shower.deDeg, 58.0f);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.month, 8);
    EXPECT_EQ(date.year, 1998);
}

TEST(CalculatorScreensTest, ManualRadiantFromTheShowerMenuAndItsGraphButtons) {
    CalculatorFixture f;
    f.key("Y");
    f.type("JO65AA");
    f.key("x");
    f.key("W");
    f.check([&] {
        EXPECT_EQ(f.row(9, 23, 19), "\x1A Major Shower List");
        EXPECT_EQ(f.row(13, 2, 6), " NOTE:");
    });
    // The arrow starts on row 9 and the menu ends on row 11, so two steps reach the entry by hand
    // and the third must change nothing.
    f.key("Down");
    f.key("Down");
    f.key("Down");  // not below the last row
    f.check([&] { EXPECT_EQ(f.row(11, 23, 2), "\x1A "); });
    f.key("Enter");
    f.type("350");
    f.type("58");
    f.key("Enter");
    f.type("1408");
    f.type("1998");
    f.check([&] { EXPECT_EQ(f.row(6, 25, 23), " SHOWER: RA,DE= 350, 58"); });
    f.key("Enter");  // confirms the full year field only
    f.key("Enter");  // the default locator
    f.check([&] {
        EXPECT_TRUE(graphShown(f));
        EXPECT_EQ(f.row(25, 20, 14), "RA,DE= 350, 58");
    });
    // Column 27 acts on the right ascension and column 29 on the declination, while the button
    // gives the direction: 350 becomes 351 here and 58 becomes 57 below.
    f.click(25, 27, 2);  // right button: one more
    f.check([&] {
        EXPECT_EQ(f.state.shower.currentShowerText, "RA,DE= 351, 58");
        EXPECT_EQ(f.calculator.calcCommand, "+-RA,DE");
    });
    f.click(25, 29, 1);  // left button: one less
    f.check([&] { EXPECT_EQ(f.state.shower.currentShowerText, "RA,DE= 351, 57"); });
    f.key("x");
    f.key("R");
    f.run();
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

// A shower from either list leads through the date question and the locator question back to the
// summary. A shower with a dated peak offers that date, one without falls back to today.
TEST(CalculatorScreensTest, ShowerListsLeadBackToTheDateQuestion) {
    CalculatorFixture f("KP20ME", "CGA");
    f.key("Y");
    f.type("JO65AA");
    f.key("W");
    f.key("Enter");  // major list
    for (int i = 0; i < 6; ++i) f.key("Down");
    f.key("Enter");  // Perseids
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(3), "                  Shower peaks @  12 - 8 - 1998  (DD-MM-YYYY)");
    });
    f.key("Y");
    f.check([&] { EXPECT_EQ(f.row(6, 25, 9), " SHOWER: "); });
    // An empty answer keeps the locator of the previous path, JO65AA.
    f.key("Enter");
    f.check([&] {
        EXPECT_EQ(f.row(2, 34, 15), " 12 - 8 - 1998 ");
        EXPECT_EQ(f.row(4, 35, 6), "JO65AA");
    });
    f.key("W");
    f.key("Down");
    f.key("Enter");  // minor list
    f.click(6, 10);  // item 4, Virginids: peak "many"
    // A peak of "many" gives no date to offer, and the 12 August of the Perseids must not linger
    // from the choice before.
    f.check([&] { EXPECT_EQ(f.trimmedRow(3), "                   For today 14-08-1998"); });
    f.key("Y");
    f.key("Enter");
    f.check([&] {
        EXPECT_EQ(f.row(3, 14, 35), "SHOWER :............  Virginids    ");
        EXPECT_FLOAT_EQ(f.state.shower.raDeg, 195.0f);
    });
    f.key("R");
    f.run();
    // Day 0 means that no peak date is held, which is the case after the Virginids.
    EXPECT_EQ(f.calculator.selectedPeak.day, 0);
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

TEST(CalculatorScreensTest, DateEnteredByHandAndRefusedDates) {
    CalculatorFixture f("KP20ME", "CGA");
    f.key("N");
    f.check([&] { EXPECT_EQ(f.row(4, 22, 19), " DATE? [DD-MM-YYYY]"); });
    // The date is judged only once the year is in, and then asked for again from the day, so the
    // next eight digits form a whole new date.
    f.type("3102");  // 31 February: refused with a beep
    f.type("1998");
    f.type("2902");
    f.type("2024");
    f.type("JO65AA");
    f.check([&] {
        // Exactly one beep: 29 February 2024 is a real date and passes without one.
        EXPECT_EQ(f.frontEnd.beeps, 1);
        EXPECT_EQ(f.row(2, 34, 15), " 29 - 2 - 2024 ");
    });
    f.key("R");
    f.run();
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

}  // namespace
}  // namespace trelvik::displays_test
