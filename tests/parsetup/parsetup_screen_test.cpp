// SPDX-License-Identifier: GPL-3.0-or-later
// The setup screen: defaults, selection, mouse, help, field entry and the item actions.

#include <string>
#include <vector>

#include "station/setup_par_file.h"
#include "tests/parsetup/parsetup_fixture.h"

namespace trelvik::testing_parsetup {
namespace {

// Plays scripts of keys, typed text and clicks against the setup screen and reads the result back
// from the character cells, whose rows and columns count from 1. Each run() starts the program
// anew on item -4, after reading the station file if the test has written one. selectItem() leads
// to an item; enterItem() also presses Enter there, which opens a field or steps a value. The
// tables then name the cells to compare, and tests of refused input count the beeps too.
struct Shown {
    int row;
    int column;
    std::string text;
};

// One entry for each of the fifteen items that hold a value, row by row with the left column
// first: items 10, 11, 8, 9 and so on to -3. An even item n stands on row 19 - n, an odd one on
// row 20 - n, so 6 and 7 share row 13. A blank at the end of a text checks that nothing follows
// the value.
const std::vector<Shown> DEFAULTS_SHOWN = {
    {9, 20, "H "},       {9, 63, "N "},   {11, 18, "JO12AB "},  {11, 61, " 144 MHz"},
    {13, 14, "NOCALL "}, {13, 68, " 1 "}, {15, 12, " 2.5 min"}, {15, 57, "- "},
    {17, 23, " 1000 "},  {17, 57, "ON "}, {19, 30, " 200 "},    {19, 62, " 120 "},
    {21, 24, " 10 "},    {21, 65, "ON "}, {23, 75, " 3 "},
};

TEST_F(ParsetupTest, WithoutAFileEveryDefaultIsShownWithSaveHighlighted) {
    // With an empty script the input ends at once, so the checks see the screen as it is first
    // drawn.
    EXPECT_EQ(run(""), Ending::END_OF_RUN);
    EXPECT_EQ(textAt(1, 1, 80),
              "         COMPACT TRELVIK-PC DEFAULT PARAMETER FILE CREATOR UTILITY V4.4         ");
    for (const Shown& shown : DEFAULTS_SHOWN) {
        EXPECT_EQ(textAt(shown.row, shown.column, static_cast<int>(shown.text.size())), shown.text)
            << "row " << shown.row << " column " << shown.column;
    }
    // DB is the full block of the PC character set; two of them in front of an item are its target
    // for the mouse.
    EXPECT_EQ(textAt(23, 2, 25), "\xDB\xDB Save settings and exit");
    EXPECT_EQ(highlightedItem(), -4);
    // The codes 18, 19, 1B and 1A are the up, down, left and right arrows of the PC character set.
    const std::string hint = "  Use mouse or \x18\x19 \x1B\x1A to move, Enter to change, <F1>=Help";
    EXPECT_EQ(textAt(25, 1, 80), hint + std::string(80 - hint.size(), ' '));
    // Column 80 lies beyond the hint's text, so this shows that the bar's colour fills the whole
    // row.
    EXPECT_EQ(pc_->screen.cell(25, 80).background, 3);
    EXPECT_EQ(pc_->screen.cell(12, 40).background, 1);
    EXPECT_EQ(stationFile(), "");  // nothing is written before "Save settings and exit"
}

TEST_F(ParsetupTest, AFileIsShownWithItsUsSReportChoice) {
    for (const std::int16_t usSReports : {1, 0}) {
        SCOPED_TRACE(usSReports);
        StationParameters station = setupDefaults();
        station.usSReports = usSReports;
        station.myCall = "OH2XX";
        // This lies outside the 50 to 250 MHz named in the help text; a value from the file is
        // still shown as it stands.
        station.frequencyMhz = 432;
        writeStationFile(stationFileText(station));
        run("");
        EXPECT_EQ(textAt(9, 63, 2), usSReports == 1 ? "Y " : "N ");
        EXPECT_EQ(textAt(13, 14, 6), "OH2XX ");
        EXPECT_EQ(textAt(11, 61, 8), " 432 MHz");
    }
}

// Up and Down change the item number by 2 and stop at 10 and 11 above and at -4 and -3 below.
// Right leads from an even item to the odd one beside it and Left back again, so Right on 5 and
// Left on 4 do nothing. A key at an edge does not wrap round to the other end.
TEST_F(ParsetupTest, SelectionStopsAtTheEdgesOfTheTwoColumns) {
    struct Case {
        std::string keys;
        int item;
    };
    const std::string up7 = selectItem(10);
    const std::vector<Case> cases = {
        {"key Down\n", -4},
        {"key Right\nkey Down\n", -3},
        {up7, 10},
        {up7 + "key Up\n", 10},
        {selectItem(11), 11},
        {selectItem(11) + "key Up\n", 11},
        {"key Right\nkey Right\n", -3},
        {selectItem(5) + "key Right\n", 5},
        {"key Left\n", -4},
        {selectItem(4) + "key Left\n", 4},
        {selectItem(4) + "key Right\nkey Left\nkey Down\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(c.keys);
        EXPECT_EQ(highlightedItem(), c.item);
    }
}

TEST_F(ParsetupTest, ClickOnAnItemsBlocksSelectsAndActsOnIt) {
    // A click selects and acts in one step: on item 6 it opens the field, so the text typed next
    // goes there, and on item 7 below it steps the port from 1 to 2.
    run("click 13 2\ntype g4abc\nkey Enter\n");
    EXPECT_EQ(highlightedItem(), 6);
    EXPECT_EQ(textAt(13, 14, 6), "G4ABC ");

    run("click 13 47\n");
    EXPECT_EQ(highlightedItem(), 7);
    EXPECT_EQ(textAt(13, 68, 3), " 2 ");

    // Two of these hit the rows of items 6 and 7 but not their blocks, the third hits the title.
    // None may move the selection or change a value.
    run("click 13 10\nclick 13 49\nclick 1 1\n");  // beside the blocks
    EXPECT_EQ(highlightedItem(), -4);
    EXPECT_EQ(textAt(13, 14, 7), "NOCALL ");
    EXPECT_EQ(textAt(13, 68, 3), " 1 ");
}

TEST_F(ParsetupTest, AHeldLeftButtonActsOnceAndTheRightButtonNever) {
    // Held on the blocks of "My call": one field entry, not a new one after it.
    beforeRun_ = [](Pc& pc) {
        // The mouse position is in pixels with cells of 8 by 8, and the 4 aims at the middle of a
        // cell: column 2 gives 12 and row 13 gives 100.
        pc.mouse.moveTo((2 - 1) * 8 + 4, (13 - 1) * 8 + 4);
        // The buttons form a bit mask, 1 for the left and 2 for the right. Nothing releases the
        // button during the run.
        pc.mouse.setButtons(1);
    };
    // The keys after Enter keep the program going while the button is still down. If the button
    // acted again, x and y would land in a new entry and replace AB.
    run("type ab\nkey Enter\nkey x\nkey y\n");
    EXPECT_EQ(highlightedItem(), 6);
    EXPECT_EQ(textAt(13, 14, 3), "AB ");

    beforeRun_ = [](Pc& pc) {
        pc.mouse.moveTo((2 - 1) * 8 + 4, (13 - 1) * 8 + 4);
        pc.mouse.setButtons(2);
    };
    run("key x\nkey y\n");
    EXPECT_EQ(highlightedItem(), -4);
    EXPECT_EQ(textAt(13, 14, 7), "NOCALL ");
}

TEST_F(ParsetupTest, HelpBoxShowsTheItemsLinesInAFrameUntilAKey) {
    run(selectItem(9) + "key F1\n");
    // 73 double lines between two corners make a frame 75 columns wide. The two help lines of item
    // 9 give it four rows, which cover the title on row 1.
    const std::string edge(73, '\xCD');
    EXPECT_EQ(textAt(1, 1, 75), "\xC9" + edge + "\xBB");
    EXPECT_EQ(textAt(2, 1, 48), "\xBA Set preferred operating frequency band in MHz.");
    EXPECT_EQ(textAt(3, 1, 37), "\xBA Proper range is from 50 to 250 MHz.");
    EXPECT_EQ(textAt(2, 75, 1), "\xBA");
    EXPECT_EQ(textAt(4, 1, 75), "\xC8" + edge + "\xBC");
    EXPECT_EQ(foregroundAt(2, 3), 12);

    run(selectItem(9) + "key F1\nkey x\n");
    // The title starts with nine blanks, so both the corner of the frame and the text after it
    // must be redrawn when the box closes.
    EXPECT_EQ(textAt(1, 1, 9), "         ");
    EXPECT_EQ(textAt(1, 10, 8), "COMPACT ");
    EXPECT_EQ(foregroundAt(1, 10), 14);
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(textAt(row, 1, 80), std::string(80, ' '));
    EXPECT_EQ(highlightedItem(), 9);
}

TEST_F(ParsetupTest, AnArrowThatClosesTheHelpMovesTooEnterOnlyCloses) {
    // On the period (item 4): Down closes the help and moves on to item 2; an Enter that
    // closes it does nothing more, so the period stays.
    run(selectItem(4) + "key F1\nkey Down\n");
    EXPECT_EQ(highlightedItem(), 2);
    EXPECT_EQ(textAt(15, 12, 4), " 2.5");
    // If this Enter also acted on the item, the period would step from 2.5 to 5.
    run(selectItem(4) + "key F1\nkey Enter\n");
    EXPECT_EQ(highlightedItem(), 4);
    EXPECT_EQ(textAt(15, 12, 4), " 2.5");
}

// Typing replaces the character under the cursor, and letters become capitals. In the second case
// two Lefts after "abc" put the cursor on b, so x gives AXC. In the fourth, y replaces b although
// Insert was pressed, and End puts d behind the c: AYCD. The blank after a short result shows that
// no rest of NOCALL stays behind it.
TEST_F(ParsetupTest, FieldEditorOverwritesAndDeletes) {
    struct Case {
        std::string keys;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"type ab\nkey Backspace\ntype c\nkey Enter\n", "AC "},
        {"type abc\nkey Left\nkey Left\ntype x\nkey Enter\n", "AXC "},
        {"type abc\nkey Home\nkey Delete\nkey Enter\n", "BC "},
        {"type abc\nkey Home\nkey Right\nkey Insert\ntype y\nkey End\ntype d\nkey Enter\n",
         "AYCD "},
        // Ten characters fill the field and end it without Enter; the rest is not taken.
        {"type abcdefghijkl\n", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        run(enterItem(6) + c.keys);
        EXPECT_EQ(textAt(13, 14, static_cast<int>(c.shown.size())), c.shown);
    }
    // Insert has no function in the editor and is answered with a beep, while the entry goes on.
    run(enterItem(6) + "type abc\nkey Insert\nkey Enter\n");
    EXPECT_EQ(frontEnd_->beeps, 1);
}

// A locator needs two letters from A to R, two digits and two letters from A to X. RR99XX is
// therefore the last one accepted, while ZZ99ZZ fails on its first letter, JO20MY on its last, and
// J020MM has a zero where a letter belongs. Anything refused, an empty entry too, gives JO12AB and
// one beep. The sixth character ends the field without Enter.
TEST_F(ParsetupTest, LocatorOfSixCharactersIsTakenOtherwiseJo12ab) {
    struct Case {
        std::string typed;
        std::string shown;
        int beeps;
    };
    const std::vector<Case> cases = {
        {"type JO12\nkey Enter\n", "JO12AB ", 1},
        {"type kp20le\n", "KP20LE ", 0},
        {"key Enter\n", "JO12AB ", 1},
        {"type zz99zz\n", "JO12AB ", 1},  // six characters, but no place on Earth
        {"type JO20MY\n", "JO12AB ", 1},
        {"type J020MM\n", "JO12AB ", 1},
        {"type rr99xx\n", "RR99XX ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        run(enterItem(8) + c.typed);
        EXPECT_EQ(textAt(11, 18, 7), c.shown);
        EXPECT_EQ(frontEnd_->beeps, c.beeps);
    }
}

// The two speeds treat low values differently: on item 2 anything below 40 gives the default 1000,
// while on item 1 the 99 is raised to 100. Numbers may carry an exponent, so 9E9 fits into a short
// field and still exceeds an integer; the old value then stays. The same holds for 9E99 in the
// gain, which exceeds single precision. The unit MHz keeps its columns, so 50 has one blank more
// behind it than 144.
TEST_F(ParsetupTest, SpeedsAreRoundedAndKeptInTheirLimits) {
    struct Case {
        int item;
        std::string keys;
        int row;
        int column;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {2, "type 39\nkey Enter\n", 17, 23, " 1000 "},
        {2, "type 0\nkey Enter\n", 17, 23, " 1000 "},
        {2, "type 40\nkey Enter\n", 17, 23, " 40 "},
        {2, "type 9999\n", 17, 23, " 9999 "},
        {2, "type 2000\nkey Enter\n", 17, 23, " 2000 "},  // the Enter only confirms it
        {2, "type 10000\n", 17, 23, " 1000 "},            // four characters at most
        {2, "type 40.5\n", 17, 23, " 40 "},               // halves to the even number
        {2, "type 41.5\n", 17, 23, " 42 "},
        {2, "type abc\nkey Enter\n", 17, 23, " 1000 "},
        {1, "type 99\nkey Enter\n", 19, 62, " 100 "},
        {1, "type 150\n", 19, 62, " 150 "},
        {1, "type 9E9\n", 19, 62, " 120 "},  // beyond an integer: kept, with a beep
        {9, "type 50\nkey Enter\n", 11, 61, " 50  MHz"},
        {9, "type 9E9\n", 11, 61, " 144 MHz"},
        {-2, "type -1.5\n", 21, 24, "-1.5 "},
        {-2, "type 9E99\n", 21, 24, " 10 "},
        {0, "type .25\nkey Enter\n", 19, 30, " .25 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + ": " + c.keys);
        run(enterItem(c.item) + c.keys);
        EXPECT_EQ(textAt(c.row, c.column, static_cast<int>(c.shown.size())), c.shown);
    }
}

// Each Enter goes one value further and wraps at the end. The period runs 2.5, 5, .25, 1, 2 and
// back to 2.5, the polarisation H, V, C and back to H; the other items here switch between two
// values.
TEST_F(ParsetupTest, TogglesAndCyclesStepThroughTheirValues) {
    struct Case {
        int item;
        int presses;
        int row;
        int column;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {4, 1, 15, 12, " 5 "},  {4, 2, 15, 12, " .25 "}, {4, 3, 15, 12, " 1 "},
        {4, 4, 15, 12, " 2 "},  {4, 5, 15, 12, " 2.5 "}, {-3, 1, 23, 75, " 2 "},
        {-3, 2, 23, 75, " 3 "}, {3, 1, 17, 57, "OFF"},   {3, 2, 17, 57, "ON "},
        {-1, 1, 21, 65, "OFF"}, {-1, 2, 21, 65, "ON "},  {7, 2, 13, 68, " 1 "},
        {10, 1, 9, 20, "V"},    {10, 2, 9, 20, "C"},     {10, 3, 9, 20, "H"},
        {11, 1, 9, 63, "Y"},    {11, 2, 9, 63, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " x" + std::to_string(c.presses));
        std::string keys = selectItem(c.item);
        for (int i = 0; i < c.presses; ++i) keys += "key Enter\n";
        run(keys);
        EXPECT_EQ(textAt(c.row, c.column, static_cast<int>(c.shown.size())), c.shown);
    }
}

// One Enter on a value outside the cycle gives the default, not the value after it: a period of 3
// becomes 2.5, not 5. The comparison is exact, so "on" in small letters counts as outside and
// becomes ON, where a known ON would turn to OFF.
TEST_F(ParsetupTest, ValuesAFileBroughtOutsideTheirCyclesBecomeTheDefault) {
    StationParameters station = setupDefaults();
    station.periodMinutes = 3.0f;
    station.reportRepeats = 7;
    station.msLog = "on";
    station.autoSequencer = "";
    station.keyingPort = 4;
    station.polarisation = "x";
    writeStationFile(stationFileText(station));
    struct Case {
        int item;
        int row;
        int column;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {4, 15, 12, " 3 ", " 2.5 "}, {-3, 23, 75, " 7 ", " 3 "}, {3, 17, 57, "on ", "ON "},
        {-1, 21, 65, "   ", "ON "},  {7, 13, 68, " 4 ", " 1 "},  {10, 9, 20, "x ", "H "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int width = static_cast<int>(c.before.size());
        // The first run only selects the item and shows that the file's value is displayed
        // unchanged. The second starts again from the same file, since nothing is saved in
        // between, and presses Enter once.
        run(selectItem(c.item));
        EXPECT_EQ(textAt(c.row, c.column, width), c.before);
        run(enterItem(c.item));
        EXPECT_EQ(textAt(c.row, c.column, static_cast<int>(c.after.size())), c.after);
    }
}

}  // namespace
}  // namespace trelvik::testing_parsetup
