// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/shower_lists.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

// Returns the screen row of the one highlighted item, 0 when there is none and -1 when there are
// several, so a highlight left behind after a move fails the test. Items start in row 3, so item n
// stands in row n + 2.
int highlightedRow(const CalculatorFixture& f, int lastRow) {
    int found = 0;
    for (int r = 3; r <= lastRow; ++r) {
        if (f.pc.screen.cell(r, 5).foreground == 10) {
            if (found != 0) return -1;  // more than one
            found = r;
        }
    }
    return found;
}

TEST(ShowerListsScreenTest, MajorListStopsAtTheLastShower) {
    CalculatorFixture f;
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(1), "       List  of  Major  Meteor  Showers");
        EXPECT_EQ(f.pc.screen.cell(2, 4).foreground, 2);
        EXPECT_EQ(highlightedRow(f, 14), 3);
        EXPECT_EQ(f.trimmedRow(21), " r value of 3 is an average for sporadic meteors.");
    });
    f.key("Up");  // not above the first
    // Eleven steps lead from item 1 to item 12, which stands in row 14.
    for (int i = 0; i < 11; ++i) f.key("Down");
    f.key("Down");  // Down on item 12 does nothing
    f.check([&] { EXPECT_EQ(highlightedRow(f, 14), 14); });
    f.key("Enter");
    showMajorShowerList(f.console, f.calculator);
    EXPECT_EQ(f.calculator.selectedPeak.day, 22);
    EXPECT_EQ(f.calculator.selectedPeak.month, 12);
    EXPECT_EQ(f.calculator.selectedPeak.year, 1998);  // the system date's year
}

TEST(ShowerListsScreenTest, MajorListClickAccepts) {
    CalculatorFixture f;
    // Row 9 is item 7, the Perseids. The click both moves the highlight and accepts, so no Enter
    // is queued.
    f.click(9, 20);
    showMajorShowerList(f.console, f.calculator);
    EXPECT_EQ(f.calculator.selectedPeak.day, 12);
    EXPECT_EQ(f.calculator.selectedPeak.month, 8);
    EXPECT_EQ(highlightedRow(f, 14), 9);
}

TEST(ShowerListsScreenTest, MinorListPagesByDownAndPageKeys) {
    CalculatorFixture f;
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(24),
                  "Periodic showers sometimes produce high(er) rates.     Next page. <Page Down>");
        EXPECT_EQ(f.pc.screen.cell(24, 1).foreground, 13);
    });
    // Sixteen steps reach item 17, the last on page 1, and the seventeenth turns the page. The
    // highlight then starts again at the first item, in row 3.
    for (int i = 0; i < 17; ++i) f.key("Down");  // down from item 17 shows page 2
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(1), "       LIST OF MINOR METEOR SHOWERS,  ZHR ...15  page 2(2)");
        EXPECT_EQ(highlightedRow(f, 21), 3);
    });
    // Page 2 has 19 items in rows 3 to 21, so eighteen steps reach the last one and the nineteenth
    // goes round to page 1.
    for (int i = 0; i < 19; ++i) f.key("Down");  // down from item 19 shows page 1
    f.check([&] {
        EXPECT_EQ(f.trimmedRow(1), "       LIST OF MINOR METEOR SHOWERS,  ZHR ...15  page 1(2)");
        EXPECT_EQ(highlightedRow(f, 19), 3);
    });
    f.key("PgDn");
    f.key("PgDn");  // no page 3
    f.check([&] { EXPECT_EQ(f.row(1, 50, 9), "page 2(2)"); });
    // Goes back to page 1 first, so that the page 2 seen after the click can only come from the
    // click.
    f.key("PgUp");
    f.click(24, 70);  // the page field
    f.check([&] { EXPECT_EQ(f.row(1, 50, 9), "page 2(2)"); });
    // Five steps from item 1 select item 6, which is index 5 of the page 2 rows.
    for (int i = 0; i < 5; ++i) f.key("Down");
    f.key("Enter");  // page 2, item 6
    // The whole script above is played inside this call. Unlike the major list, the minor list
    // also fills in the shower text and the radiant, so it is given the shower state.
    showMinorShowerList(f.console, f.calculator, f.state.shower);
    EXPECT_EQ(f.state.shower.currentShowerText, " Piscids S    ");
    EXPECT_FLOAT_EQ(f.state.shower.raDeg, 5.0f);
    EXPECT_FLOAT_EQ(f.state.shower.deDeg, -1.0f);
    EXPECT_EQ(f.calculator.selectedPeak.day, 20);
    EXPECT_EQ(f.calculator.selectedPeak.month, 9);
}

TEST(ShowerListsScreenTest, MinorListClicks) {
    CalculatorFixture f;
    // Page 1 has 17 items in rows 3 to 19, so row 20 lies just below the list and acts like Down
    // on the last item.
    f.click(20, 10);  // the row under the last item of page 1 shows page 2
    f.check([&] { EXPECT_EQ(f.row(1, 50, 9), "page 2(2)"); });
    f.click(24, 10);  // outside the page field: nothing
    // Row 21 is item 19. This click accepts and ends the call, so it has to be the last step.
    f.click(21, 10);  // page 2's last item
    showMinorShowerList(f.console, f.calculator, f.state.shower);
    EXPECT_EQ(f.state.shower.currentShowerText, " Coma Berenici");
    EXPECT_EQ(f.calculator.selectedPeak.day, 19);
    EXPECT_EQ(f.calculator.selectedPeak.month, 12);
}

}  // namespace
}  // namespace trelvik::displays_test
