// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly averages chart and its own missing-file lines.

#include <gtest/gtest.h>

#include <cmath>

#include "displays/monthly_averages.h"
#include "peak_calculator_fixture.h"

namespace trelvik {
namespace {

using peaks_test::PeakSession;
using peaks_test::pixelsOfColour;

// Runs the monthly averages chart on files written into a temporary station folder and checks the
// picture or the message it leaves. The keys are scripted when the session is made, and a data
// file has to be in place before the run. The chart either returns after a key or throws
// EndAtOnce, which run turns into false. barLeft gives the left edge of a day's bar, rounded: day
// 1 starts at x 62, day 2 at x 80.
int barLeft(int day) {
    return static_cast<int>(std::lround(45 + 17.3 * day));
}

TEST(MonthlyAverages, AShortMonthFileDrawsOnlyItsDays) {
    PeakSession s("2026-01-01T00:00:00", "snap chart\nkey Space\n");
    // Commas and line ends both separate values, so these two lines fill days 1 to 3.
    peaks_test::writeText(s.folder / "msdata" / "AVR02.txt", "40,80\r\n20\r\n");
    ASSERT_TRUE(s.run([&] { showMonthlyAverages(s.console, s.folder, 2); }));
    const Screen& screen = s.pc.screen;
    // 2.5 pixels a count: 40 reaches y 200, 80 y 100, 20 y 250.
    EXPECT_EQ(screen.pixel(barLeft(1) + 3, 201), 2);
    // Colour at y 201 and none at y 190 pin the top of the bar: 300 - 2.5 * 40 = 200.
    EXPECT_NE(screen.pixel(barLeft(1) + 3, 190), 2);
    EXPECT_EQ(screen.pixel(barLeft(2) + 3, 101), 2);
    EXPECT_EQ(screen.pixel(barLeft(3) + 3, 251), 2);
    EXPECT_NE(screen.pixel(barLeft(3) + 3, 240), 2);
    for (int day = 4; day <= 31; ++day) {
        EXPECT_EQ(pixelsOfColour(screen, barLeft(day), 51, barLeft(day) + 6, 299, 2), 0) << day;
    }
    EXPECT_EQ(s.snapText("chart", 1, 3, 60),
              "1994-1996 87.36 MHz daily meteor count averages for February");
    EXPECT_EQ(s.snapText("chart", 23, 8, 4), "1   ");
    EXPECT_EQ(s.snapText("chart", 24, 7, 18), "Aurora&Es excluded");
}

TEST(MonthlyAverages, GoldenChart) {
    PeakSession s("2026-01-01T00:00:00", "key Space\n");
    std::string values;
    // The sine wave runs between 15 and 75, so the bars rise and fall over the month, with line
    // ends after days 10, 20 and 30.
    for (int day = 1; day <= 31; ++day) {
        values += std::to_string(static_cast<int>(std::lround(45 + 30 * std::sin(day / 4.0)))) +
                  (day % 10 == 0 ? "\r\n" : ",");
    }
    peaks_test::writeText(s.folder / "msdata" / "AVR08.txt", values + "\r\n");
    ASSERT_TRUE(s.run([&] { showMonthlyAverages(s.console, s.folder, 8); }));
    peaks_test::expectGoldenScreen(s.pc.screen, "monthly_averages.png");
}

TEST(MonthlyAverages, MissingFileShowsItsLinesAndEndsTheProgram) {
    PeakSession s("2026-01-01T00:00:00", "key Space\n");
    bool ended = false;
    try {
        // No file is written for month 5, and the session's msdata folder starts empty.
        showMonthlyAverages(s.console, s.folder, 5);
    } catch (const EndAtOnce&) {
        ended = true;
    }
    // A script that runs out ends with the same exception, so the texts below are what show the
    // reason.
    EXPECT_TRUE(ended);
    EXPECT_EQ(s.screenText(1, 1, 19), "      File missing:");
    EXPECT_EQ(s.screenText(2, 1, 76),
              "      AVR##.TXT file containing montly averages for this month is corrupted,");
    EXPECT_EQ(s.screenText(3, 1, 31), "      or NOT found on the disk.");
    EXPECT_EQ(s.screenText(4, 1, 10), std::string(10, ' '));
    EXPECT_EQ(s.screenText(5, 1, 55), "      Re-install software, or restore the missing file!");
}

TEST(MonthlyAverages, UnreadableValueIsTheOddError) {
    PeakSession s("2026-01-01T00:00:00", "key Space\n");
    // The file exists and its first value is good; "abc" alone brings up this message in place of
    // the missing-file lines.
    peaks_test::writeText(s.folder / "msdata" / "AVR03.txt", "12,abc,4\r\n");
    EXPECT_THROW(showMonthlyAverages(s.console, s.folder, 3), EndAtOnce);
    EXPECT_EQ(s.screenText(1, 1, 35), " Very odd error in Averages module!");
}

TEST(MonthlyAverages, ReportKeyOfThePeakCalculatorOpensTheListPositionsMonth) {
    // In August the Perseids, shower 7, are highlighted: the chart is July's.
    PeakSession s("2026-08-01T12:00:00", "key M\nsnap chart\nkey Space\nkey Enter\n");
    // July's file is the one present, so asking for August's chart would end in the missing-file
    // message and the run would return false.
    peaks_test::writeText(s.folder / "msdata" / "AVR07.txt", "10\r\n");
    ASSERT_TRUE(s.runPeakCalculator());
    EXPECT_EQ(s.snapText("chart", 1, 55, 4), "July");
}

}  // namespace
}  // namespace trelvik
