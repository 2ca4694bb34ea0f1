// SPDX-License-Identifier: GPL-3.0-or-later
// The peak calculator: its rows and zones, and the screen run from a headless script.

#include <gtest/gtest.h>

#include "displays/peak_calculator.h"
#include "peak_calculator_fixture.h"
#include "propagation/major_peaks.h"
#include "propagation/shower_files.h"

namespace trelvik {
namespace {

using peaks_test::PeakSession;

// Checks the peak calculator on two levels: its texts, click zones and first selection by direct
// calls, and its screen by scripted sessions. A PeakSession gets its date and keys when it is
// made. The run works through them, and the checks read snapshots, the final screen, the peak
// handed over in selected, and the screen versions noted by the front end. The records live as
// long as the session, so a second run starts from what the first left. Edits to the data files or
// the station must come before the run.
TEST(PeakCalculatorTexts, QuadrantidsExampleRow) {
    MajorShower quadrantids;
    quadrantids.name = "Quadrantids";
    quadrantids.widthText = "8 hours";
    quadrantids.accuracyText = "+-3 hours";
    quadrantids.zhrText = "80";
    quadrantids.velocityKms = 41.0f;
    quadrantids.noteText = "Short sharp peak";
    // The peak's fields start with day, month and year, so this is 4 January 1997. The time is
    // text, which keeps the leading zero of 0340.
    const PeakInformation rows = peakInformation(quadrantids, MajorPeak{4, 1, 1997, "0340"});
    EXPECT_EQ(rows.peakRow, " The Quadrantids meteor shower peaks on 4 - 1 - 1997  @ 0340 UT.");
    EXPECT_EQ(rows.widthRow,
              " Above \xAB maximum 8 hours and prediction has an accuracy of +-3 hours.");
    EXPECT_EQ(rows.zhrRow, " ZHR 80 meteors/hour, velocity 41 km/sec. Short sharp peak.");
}

TEST(PeakCalculatorTexts, ClickZones) {
    struct Case {
        int row;
        int column;
        bool cga;
        int shower;
        const char* key;
    };
    // The cases take the ends of the zones and the columns beside them. Showers stand on every
    // second row from 10 to 20, with 1 to 6 in columns 7 to 35 and 7 to 12 in columns 45 to 73. On
    // row 22 the entries are parted by dead columns, and with CGA the Z, A and M entries are dead
    // too while the list, the year steps and Enter still answer.
    const Case cases[] = {
        {10, 7, false, 1, ""},    {10, 35, false, 1, ""},   {20, 7, false, 6, ""},
        {10, 45, false, 7, ""},   {20, 73, false, 12, ""},  {10, 36, false, 0, ""},
        {10, 44, false, 0, ""},   {11, 10, false, 0, ""},   {22, 7, false, 0, "Z"},
        {22, 20, false, 0, "Z"},  {22, 22, false, 0, "A"},  {22, 33, false, 0, "A"},
        {22, 36, false, 0, "M"},  {22, 45, false, 0, "M"},  {22, 47, false, 0, "+"},
        {22, 52, false, 0, "+"},  {22, 54, false, 0, "-"},  {22, 59, false, 0, "-"},
        {22, 61, false, 0, "\r"}, {22, 73, false, 0, "\r"}, {22, 74, false, 0, ""},
        {22, 21, false, 0, ""},   {22, 34, false, 0, ""},   {22, 35, false, 0, ""},
        {22, 46, false, 0, ""},   {22, 53, false, 0, ""},   {22, 60, false, 0, ""},
        {22, 7, true, 0, ""},     {22, 22, true, 0, ""},    {22, 40, true, 0, ""},
        {22, 47, true, 0, "+"},   {22, 61, true, 0, "\r"},  {10, 7, true, 1, ""},
    };
    for (const Case& c : cases) {
        // A click gives a shower or a key. Shower 0 with an empty key means that it hit nothing.
        const PeakClick click = peakCalculatorClick(c.row, c.column, c.cga);
        EXPECT_EQ(click.shower, c.shower) << c.row << "," << c.column << " cga " << c.cga;
        EXPECT_EQ(click.key, c.key) << c.row << "," << c.column << " cga " << c.cga;
    }
}

TEST(PeakCalculatorTexts, InitialSelectionFollowsTheMonthUnlessRemembered) {
    PeakTable table;
    table.peakYear = 2026;
    // Peak months in list order. June occurs twice, for showers 4 and 5, and so does December, for
    // 11 and 12.
    const int months[12] = {1, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 12};
    for (std::size_t i = 0; i < 12; ++i) {
        table.peaks[i] = MajorPeak{10, static_cast<std::int16_t>(months[i]), 2026, "0000"};
    }
    EXPECT_EQ(initialPeakSelection(table, 1, 0), 1);
    // The first shower whose month is not before the given one is taken: month 2 has no peak and
    // goes on to shower 2 in April, and month 6 takes shower 4 ahead of 5.
    EXPECT_EQ(initialPeakSelection(table, 2, 0), 2);
    EXPECT_EQ(initialPeakSelection(table, 6, 0), 4);
    EXPECT_EQ(initialPeakSelection(table, 8, 0), 7);
    EXPECT_EQ(initialPeakSelection(table, 12, 0), 11);
    // A remembered number other than 0 wins over the month; August alone would give 7.
    EXPECT_EQ(initialPeakSelection(table, 8, 3), 3);
    // An Ursids peak carried into January of the next year still counts as December's.
    table.peaks[11] = MajorPeak{1, 1, 2027, "0000"};
    // Shower 11 moves to November so that it no longer answers for December, leaving the
    // carried-over peak as the one to find.
    table.peaks[10] = MajorPeak{14, 11, 2026, "0000"};
    EXPECT_EQ(initialPeakSelection(table, 12, 0), 12);
    // Nothing at or after the month: the first shower.
    table.peaks[11] = MajorPeak{20, 11, 2026, "0000"};
    EXPECT_EQ(initialPeakSelection(table, 12, 0), 1);
}

TEST(PeakCalculatorScreen, DrawsFrameListEntriesAndTheDatesShower) {
    PeakSession s("2026-08-01T10:00:00", "snap entry\nkey Enter\n");
    ASSERT_TRUE(s.runPeakCalculator());
    const std::string shade = "\xB1";
    // Snapshot rows are compared in code page 437, where B1 is shading, CD a double line and C4 a
    // single one.
    EXPECT_EQ(s.snapText("entry", 3, 1, 80), "  " + std::string(75, '\xB1') + "   ");
    EXPECT_EQ(s.snapText("entry", 7, 3, 75), "  " + std::string(71, '\xCD') + "  ");
    EXPECT_EQ(s.snapText("entry", 9, 3, 75),
              "\xB1\xB1\xDA" + std::string(69, '\xC4') + "\xBF\xB1\xB1");
    EXPECT_EQ(s.snapText("entry", 23, 5, 71), "\xC0" + std::string(69, '\xC4') + "\xD9");
    // The list fields, and the box's shading where nothing is printed.
    EXPECT_EQ(s.snapText("entry", 10, 5, 31),
              "\xB3\xB1Quadrantids" + std::string(17, ' ') + "\xB1");
    // A list field is 28 characters wide: the 6 letters of Ursids and 22 blanks.
    EXPECT_EQ(s.snapText("entry", 20, 45, 28), "Ursids" + std::string(22, ' '));
    EXPECT_EQ(s.snapText("entry", 11, 7, 3), "\xB1\xB1\xB1");
    EXPECT_EQ(
        s.snapText("entry", 22, 7, 67),
        " Z ZHR history\xB1 A Activity \xB1\xB1 M Report \xB1+ Year\xB1- Year\xB1 ENTER  Exit ");
    // August: the Perseids (7) are the first peak not before the month, highlighted.
    EXPECT_EQ(s.peaks.selection, 7);
    // The expected rows come from the same function and the tables loaded by the run, so this
    // checks where they are printed and not their wording. Index 6 is shower 7.
    const PeakInformation perseids =
        peakInformation(s.propagation.tables.majorShowers[6], s.propagation.peakTable.peaks[6]);
    EXPECT_EQ(s.snapText("entry", 4, 5, static_cast<int>(perseids.peakRow.size())),
              perseids.peakRow);
    EXPECT_EQ(s.snapText("entry", 5, 5, static_cast<int>(perseids.widthRow.size())),
              perseids.widthRow);
    EXPECT_EQ(s.snapText("entry", 6, 5, static_cast<int>(perseids.zhrRow.size())), perseids.zhrRow);
    // The comparisons above would accept whatever year the table holds, so the year is checked on
    // its own.
    EXPECT_NE(perseids.peakRow.find(" 2026  @ "), std::string::npos) << perseids.peakRow;
    // Enter hands the peak over and leaves the 640x350 screen cleared.
    EXPECT_EQ(s.selected.day, s.propagation.peakTable.peaks[6].peakDay);
    EXPECT_EQ(s.selected.month, 8);
    EXPECT_EQ(s.selected.year, 2026);
    EXPECT_EQ(s.selected.timeText, s.propagation.peakTable.peaks[6].peakTimeText);
    EXPECT_EQ(s.pc.screen.mode(), ScreenMode::GRAPHICS_640X350);
    // Enter drops a kept year, so a later run takes the year from the clock again.
    EXPECT_FALSE(s.propagation.peakTable.peakYearKept);
}

TEST(PeakCalculatorScreen, HighlightIsBlinkingLightGreenOnBlue) {
    PeakSession s("2026-01-01T00:00:00", "key Down\n");
    // There is no Enter in the script, so it runs out while the calculator waits and the run gives
    // false. The screen stays as Down left it, and the colours can be read from its cells.
    ASSERT_FALSE(s.runPeakCalculator());
    const Cell& lyrids = s.pc.screen.cell(12, 7);
    // 26 is light green, 10, plus 16 for blinking.
    EXPECT_EQ(lyrids.foreground, 26);
    EXPECT_EQ(lyrids.background, 1);
    const Cell& quadrantids = s.pc.screen.cell(10, 7);
    // January's shower was highlighted on entry and must return to plain colour 7 when the
    // highlight moves on.
    EXPECT_EQ(quadrantids.foreground, 7);
    EXPECT_EQ(quadrantids.background, 1);
    EXPECT_EQ(s.pc.screen.cell(4, 5).foreground, 10);
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

using peaks_test::PeakSession;

// Whether the key given at the n-th poll (from 0) changed the screen before the next poll.
bool keyChangedScreen(const PeakSession& s, std::size_t n) {
    EXPECT_LT(n + 1, s.frontEnd.versions.size());
    // EXPECT_LT notes the failure but does not stop, so this return keeps the index below inside
    // the vector.
    if (n + 1 >= s.frontEnd.versions.size()) return false;
    // The front end notes the version before it goes on to the scripted input, so entry n shows
    // the screen before key n and entry n + 1 the screen after it.
    return s.frontEnd.versions[n + 1] != s.frontEnd.versions[n];
}

TEST(PeakCalculatorScreen, UpOnTheFirstAndDownOnTheLastChangeNothing) {
    std::string script = "key Up\n";
    // Eleven steps lead from shower 1 to shower 12, and the twelfth has nowhere to go.
    for (int i = 0; i < 12; ++i) script += "key Down\n";
    // Enter also brings the poll after the last Down, whose version the check on key 12 needs.
    script += "key Enter\n";
    PeakSession s("2026-01-01T08:00:00", script);
    ASSERT_TRUE(s.runPeakCalculator());
    EXPECT_FALSE(keyChangedScreen(s, 0));  // Up on shower 1
    for (std::size_t n = 1; n <= 11; ++n) EXPECT_TRUE(keyChangedScreen(s, n)) << n;
    EXPECT_FALSE(keyChangedScreen(s, 12));  // Down on shower 12
    EXPECT_EQ(s.peaks.selection, 12);
    EXPECT_EQ(s.selected.month, s.propagation.peakTable.peaks[11].peakMonth);
    EXPECT_EQ(s.selected.day, s.propagation.peakTable.peaks[11].peakDay);
}

TEST(PeakCalculatorScreen, YearStepsStopAt1986And2099WithoutRedrawing) {
    struct Case {
        const char* clock;
        const char* refusedKey;
        const char* acceptedKey;
        int yearAfter;
    };
    // The clock starts in the last or first year of the table. The step outwards must be refused
    // and the step back taken: from 2099, "+" changes nothing and "-" gives 2098.
    const Case cases[] = {
        {"2099-06-01T12:00:00", "+", "-", 2098},
        {"1986-06-01T12:00:00", "-", "+", 1987},
    };
    for (const Case& c : cases) {
        PeakSession s(c.clock, std::string("key ") + c.refusedKey + "\nkey " + c.acceptedKey +
                                   "\nsnap stepped\nkey Enter\n");
        ASSERT_TRUE(s.runPeakCalculator()) << c.clock;
        EXPECT_FALSE(keyChangedScreen(s, 0)) << c.clock;
        EXPECT_TRUE(keyChangedScreen(s, 1)) << c.clock;
        EXPECT_EQ(s.propagation.peakTable.peakYear, c.yearAfter) << c.clock;
        // Row 4 prints day, month and year with dashes between them, so the year is searched for
        // together with its dash and the sign before the time.
        EXPECT_NE(s.snapRow("stepped", 4).find(" - " + std::to_string(c.yearAfter) + "  @ "),
                  std::string::npos)
            << s.snapRow("stepped", 4);
        // A refused step is silent, while starting outside the table beeps.
        EXPECT_EQ(s.frontEnd.beeps, 0);
    }
}

TEST(PeakCalculatorScreen, YearOutsideTheTableBeepsAndReturnsAtOnce) {
    // The last minute before 1986 and the first moment after 2099.
    for (const char* clock : {"1985-12-31T23:59:00", "2100-01-01T00:00:00"}) {
        PeakSession s(clock, "key Enter\n");
        ASSERT_TRUE(s.runPeakCalculator()) << clock;
        EXPECT_EQ(s.frontEnd.beeps, 1) << clock;
        // Quadrantids would stand here, so blanks show that the list is not on the screen.
        EXPECT_EQ(s.screenText(10, 7, 11), std::string(11, ' ')) << clock;
        // The day is still 0: no peak was handed over.
        EXPECT_EQ(s.selected.day, 0) << clock;
    }
}

TEST(PeakCalculatorScreen, RememberedSelectionWinsOverTheDateUntilEnter) {
    // August: the date picks the Perseids (7); Up twice gives the z-Perseids (5).
    PeakSession s("1997-08-01T12:00:00",
                  "key Up\nkey Up\nkey +\nsnap stepped\nkey Enter\nkey Enter\n");
    // The first Enter ends this run, and the second one stays in the script for the run further
    // down.
    ASSERT_TRUE(s.runPeakCalculator());
    // Stepping the year to 1998 must keep shower 5 and not fall back to the one the date gives.
    EXPECT_EQ(s.peaks.selection, 5);
    EXPECT_EQ(s.selected.year, 1998);
    EXPECT_EQ(s.selected.month, s.propagation.peakTable.peaks[4].peakMonth);
    EXPECT_EQ(s.snapText("stepped", 4, 5, 17), " The z-Perseids m");
    // Enter forgot the selection and the stepped year: the next entry follows the date again.
    ASSERT_TRUE(s.runPeakCalculator());
    // The field still held 5 after the first run, yet this run starts from August again.
    EXPECT_EQ(s.peaks.selection, 7);
    EXPECT_EQ(s.selected.year, 1997);
}

TEST(PeakCalculatorScreen, ClicksSelectAndClicksBetweenTheZonesDoNothing) {
    std::string script = "click 12 30\nsnap before\n";
    // These columns of row 22 lie between the entries.
    for (int column : {21, 34, 35, 46, 53, 60})
        script += "click 22 " + std::to_string(column) + "\n";
    // Column 73 is the last one of the Enter entry, so this click ends the run.
    script += "snap after\nclick 22 73\n";
    PeakSession s("2026-03-01T12:00:00", script);
    ASSERT_TRUE(s.runPeakCalculator());
    EXPECT_EQ(s.peaks.selection, 2);
    EXPECT_EQ(s.selected.month, s.propagation.peakTable.peaks[1].peakMonth);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(s.snapRow("after", row), s.snapRow("before", row)) << row;
    }
    // A click at 46, 53 or 60 taken for a neighbouring year entry would have moved the year.
    EXPECT_EQ(s.propagation.peakTable.peakYear, 2026);
}

TEST(PeakCalculatorScreen, CgaHasNoZhrActivityOrReportEntries) {
    std::string script;
    for (const char* key : {"Z", "A", "M", "z"}) script += std::string("key ") + key + "\n";
    // On other displays this click would land on the Z entry.
    script += "click 22 10\nkey Enter\n";
    PeakSession s("2026-03-01T12:00:00", script);
    // The display type has to be set before the run, since the screen is drawn inside it.
    s.station.displayType = "CGA";
    ASSERT_TRUE(s.runPeakCalculator());
    for (std::size_t n = 0; n < 4; ++n) EXPECT_FALSE(keyChangedScreen(s, n)) << n;
    // Left with Enter the CGA screen stays as it was: the shading where the entries would be.
    EXPECT_EQ(s.pc.screen.mode(), ScreenMode::TEXT_80X25);
    // Shading fills columns 6 to 46, and "+ Year" still begins at column 47, so its click zone is
    // the same on CGA.
    EXPECT_EQ(s.screenText(22, 6, 41), std::string(41, '\xB1'));
    EXPECT_EQ(s.screenText(22, 47, 6), "+ Year");
}

TEST(PeakCalculatorScreen, LongInformationRowsStopAtTheScreenEdge) {
    // June: the Arietids (4), here with width and accuracy texts that make row 5 longer than
    // the screen, as an edited data file may have them.
    PeakSession s("2026-06-01T12:00:00", "snap entry\nkey Enter\n");
    // The session copied the shipped file into its own folder, so the edit leaves the shipped one
    // alone.
    std::string file = peaks_test::readText(s.folder / "peakdatn.dat");
    const std::string arietids = "\"Arietids\",44,24,76.7,\"";
    const std::size_t at = file.find(arietids);
    ASSERT_NE(at, std::string::npos);
    // Everything from the start of the entry up to its date is exchanged, and the rest of the
    // record stays. The search for ",6,7," begins at the entry, so an earlier match cannot be hit.
    file.replace(at, file.find(",6,7,", at) - at,
                 arietids + "6.1 days (uncertain)\",\"more than +-1 day\"");
    peaks_test::writeText(s.folder / "peakdatn.dat", file);
    ASSERT_TRUE(s.runPeakCalculator());
    ASSERT_EQ(s.peaks.selection, 4);
    const PeakInformation rows =
        peakInformation(s.propagation.tables.majorShowers[3], s.propagation.peakTable.peaks[3]);
    // From column 5 to the edge at 80 there is room for 76 characters; a shorter row would not
    // test the cut.
    ASSERT_GT(rows.widthRow.size(), 76u);
    EXPECT_EQ(s.snapText("entry", 5, 5, 76), rows.widthRow.substr(0, 76));
    // Row 6 begins with its own margin and shading, so nothing of row 5 has run over into it.
    EXPECT_EQ(s.snapText("entry", 6, 1, 4), "  \xB1\xB1");
    EXPECT_EQ(s.snapText("entry", 6, 5, static_cast<int>(rows.zhrRow.size())), rows.zhrRow);
}

// The shipped texts of both hemispheres stay inside the frame (columns 5 to 75), so moving
// the highlight leaves nothing of a longer row beside it.
TEST(PeakCalculatorScreen, ShippedShowerTextsFitInsideTheFrame) {
    // This session is not run; it lends its error handler to the loader.
    PeakSession s("2026-06-01T12:00:00", "");
    for (const float latitude : {55.0f, -30.0f}) {
        // New tables for each latitude keep one hemisphere's texts from standing in for the
        // other's.
        ShowerTables tables;
        tables.dataDirectory = std::filesystem::path(TRELVIK_SOURCE_DIR) / "data";
        StationParameters station;
        station.latitudeDeg = latitude;
        loadMajorShowerFiles(tables, station, s.errors);
        // A short or empty table would let the loop below pass with showers unchecked.
        ASSERT_EQ(tables.majorShowers.size(), MAJOR_SHOWER_COUNT) << latitude;
        // A day and month of two digits give the longest date, so a shower that fits here fits on
        // its real date too.
        const MajorPeak widest{28, 12, 2026, " 1230"};
        for (const MajorShower& shower : tables.majorShowers) {
            const PeakInformation rows = peakInformation(shower, widest);
            for (const std::string& row : {rows.peakRow, rows.widthRow, rows.zhrRow}) {
                // Columns 5 to 75 hold 71 characters.
                EXPECT_LE(row.size(), 71u) << latitude << ": " << row;
            }
        }
    }
}

TEST(PeakCalculatorScreen, PeakOutsideItsFourDaysShowsNoGoodAndWaitsForEnter) {
    // The Perseids' nominal date moved to the 20th: their peak lies before the window.
    PeakSession s("2026-08-01T12:00:00",
                  "snap computing\nkey x\nkey Enter\nsnap entry\nkey Enter\n");
    std::string peaks = peaks_test::readText(s.folder / "peakdatn.dat");
    const std::string from = "\"+-6 hours\",8,12,";
    // With the text not found, the replace below would throw instead of failing with a clear
    // message.
    ASSERT_NE(peaks.find(from), std::string::npos);
    peaks.replace(peaks.find(from), from.size(), "\"+-6 hours\",8,20,");
    peaks_test::writeText(s.folder / "peakdatn.dat", peaks);
    ASSERT_TRUE(s.runPeakCalculator());
    // The script sends x while the message stands, and that must not dismiss it. The first Enter
    // then leaves the message and the second leaves the calculator.
    EXPECT_EQ(s.snapText("computing", 5, 10, 25), "Computing..... for  2026 ");
    EXPECT_EQ(s.snapText("computing", 6, 5, 67),
              "NO GOOD: Change peak date -1 day in PEAKDAT*.DAT file for shower 7 ");
    // After the message the list is drawn with the shower still in it.
    EXPECT_EQ(s.snapText("entry", 10, 45, 8), "Perseids");
}

TEST(PeakCalculatorScreen, ZhrHistoryOpensAndComesBackToTheSameShower) {
    PeakSession s("2026-11-01T12:00:00", "key Z\nsnap zhr\nkey Space\nsnap back\nkey Enter\n");
    ASSERT_TRUE(s.runPeakCalculator());
    EXPECT_EQ(s.snapText("zhr", 24, 35, 7), "Leonids");
    EXPECT_EQ(s.snapText("zhr", 1, 1, 3), "ZHR");
    // Leonids, shower 10, is fourth in the right-hand list: row 10 + 3 * 2 = 16.
    EXPECT_EQ(s.snapText("back", 16, 45, 7), "Leonids");
    EXPECT_EQ(s.snapText("back", 4, 5, 13), " The Leonids ");
    EXPECT_EQ(s.peaks.selection, 10);
}

}  // namespace
}  // namespace trelvik
