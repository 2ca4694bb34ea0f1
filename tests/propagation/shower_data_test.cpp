// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/shower_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "propagation/calendar.h"
#include "propagation/major_peaks.h"
#include "propagation/radiant.h"
#include "propagation/shower_files.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::RecordingErrorHandler;
using testing::ScratchFolder;

// Builds one table row in the regional files' layout. Only the first, second, third and last
// fields vary: key, quoted name, longitude of the peak and width. The fixed 100 after the peak is
// the peak rate, which the selection test below relies on. The name is not escaped, and snprintf
// cuts a row longer than 199 characters, which would lose the line end.
std::string regionalRow(double key, const char* name, double peak = 140, double width = 4) {
    char row[200];
    std::snprintf(row, sizeof row, "%g,\"%s\",%g,100,48,58,12,8,1.4,0.2,59,2.2,%g\r\n", key, name,
                  peak, width);
    return row;
}

TEST(ShowerFiles, FileChoiceByLatitude) {
    struct Case {
        float latitude;
        const char* regional;
        const char* peaks;
        const char* zhr;
    };
    // The latitudes sit on the limits. 40.0 already belongs to FLORIDA.DAT, and at 20.0 the
    // regional table is still FLORIDA.DAT while the peak and ZHR files are the southern ones, so
    // the two choices switch at different latitudes.
    const Case cases[] = {
        {40.5f, "EURO.DAT", "peakdatn.dat", "zhrdatan.dat"},
        {40.0f, "FLORIDA.DAT", "peakdatn.dat", "zhrdatan.dat"},
        {20.0f, "FLORIDA.DAT", "peakdats.dat", "zhrdatas.dat"},
        {0.0f, "AUSTRAL.DAT", "peakdats.dat", "zhrdatas.dat"},
        {-35.0f, "AUSTRAL.DAT", "peakdats.dat", "zhrdatas.dat"},
    };
    ScratchFolder folder("file-choice");
    for (const char* name : {"EURO.DAT", "FLORIDA.DAT", "AUSTRAL.DAT"}) {
        // Each file's only shower is named after the file itself, so the name loaded later tells
        // which file was opened.
        folder.write(name, regionalRow(-10, name));
    }
    for (const Case& c : cases) {
        EXPECT_EQ(regionalTableName(c.latitude), c.regional);
        EXPECT_EQ(majorShowerFileName(c.latitude), c.peaks);
        EXPECT_EQ(zhrHistoryFileName(c.latitude), c.zhr);
        StationParameters station;
        station.latitudeDeg = c.latitude;
        ShowerTables tables;
        tables.dataDirectory = folder.path();
        RecordingErrorHandler errors;
        loadRegionalTable(tables, station, errors);
        // Fatal on purpose, since the next line reads row 0.
        ASSERT_EQ(tables.regionalRows.size(), 1u);
        EXPECT_EQ(tables.regionalRows[0].name, c.regional) << "the file read is the one named";
        EXPECT_TRUE(errors.reports.empty());
    }
}

TEST(ShowerActivity, WrapAroundAndLorentzProfile) {
    // The plain difference is 357 degrees; the shorter way over 0 is 3, and the same in either
    // order.
    EXPECT_FLOAT_EQ(longitudeDistanceDeg(359, 2), 3);
    EXPECT_FLOAT_EQ(longitudeDistanceDeg(2, 359), 3);
    EXPECT_FLOAT_EQ(longitudeDistanceDeg(100, 90), 10);
    // The width is the full width at half the peak, so with width 4 a distance of 2 halves the
    // rate: 120 becomes 60.
    EXPECT_FLOAT_EQ(lorentzZhr(120, 4, 2), 60) << "half the peak at half the width";
    EXPECT_FLOAT_EQ(lorentzZhr(120, 4, 0), 120);
}

TEST(SelectCurrentShower, FirstRowWhoseKeyTheSunHasPassed) {
    ScratchFolder folder("selection");
    // Rows run from the highest key to the lowest, as the first key passed wins. On 12 August the
    // sun is near 140 degrees: 200 is not reached, 130 is. The key -10 lies below any longitude,
    // so the last row catches whatever the others leave.
    folder.write("EURO.DAT", regionalRow(200, "Late", 210) + regionalRow(130, "Middle", 140, 4) +
                                 regionalRow(-10, "Early", 50));
    StationParameters station = testing::stationAt("JO20MM");
    PropagationState state;
    state.tables.dataDirectory = folder.path();
    state.time.predictionYear = 2024;
    state.time.predictionMonth = 8;
    state.time.predictionDay = 12;
    RecordingErrorHandler errors;
    selectCurrentShower(state, station, errors);
    EXPECT_EQ(state.shower.currentShowerText, "Middle");
    // The expected rate uses the longitude the call itself stored, so this checks the profile and
    // not the exact position of the sun.
    const float lambda = state.time.solarLongitudeDeg;
    EXPECT_NEAR(state.shower.currentZhr, lorentzZhr(100, 4, std::fabs(lambda - 140)), 1e-4);
    EXPECT_GT(state.shower.sporadicRate, 0.0f);

    // The sun is near 41 degrees on 1 May, short of 130, so only the last row fits. The same state
    // is used again, so the earlier choice must be replaced.
    state.time.predictionMonth = 5;
    state.time.predictionDay = 1;
    selectCurrentShower(state, station, errors);
    EXPECT_EQ(state.shower.currentShowerText, "Early");

    // The date is still 1 May, for which the table gives "Early"; the unchanged text shows that
    // the table does not override a radiant typed by hand. The rate is set to 0, as no table row
    // stands behind it.
    state.shower.currentShowerText = "RA,DE= 350 , 58 ";
    selectCurrentShower(state, station, errors);
    EXPECT_EQ(state.shower.currentShowerText, "RA,DE= 350 , 58 ") << "a manual radiant stays";
    EXPECT_EQ(state.shower.currentZhr, 0.0f);
    EXPECT_TRUE(errors.reports.empty());
}

TEST(MajorPeaks, DayCarriedWithRealMonthLengths) {
    struct Case {
        int year, month, day;
        double hours;
        int peakDay, peakMonth, peakYear;
        const char* time;
    };
    // Hours count from midnight four days before the given date, so 96 is the date's own midnight.
    // 100 hours give 04:00 on the day itself, and 173 hours from 30 December are 3 days and 5
    // hours past it: 2 January, 05:00. In the last row 7 h 25 min comes out as 0720.
    const Case cases[] = {
        {2023, 8, 12, 100.0, 12, 8, 2023, "0400"},
        {2023, 3, 2, 60.0, 28, 2, 2023, " 1200"},   // 1.5 days before 2 March
        {2024, 3, 2, 60.0, 29, 2, 2024, " 1200"},   // the leap year's own February
        {2023, 5, 2, 60.0, 30, 4, 2023, " 1200"},   // never 31 April
        {2023, 1, 2, 60.0, 31, 12, 2022, " 1200"},  // back over the turn of the year
        {2023, 12, 30, 173.0, 2, 1, 2024, "0500"},  // forward over it
        {2023, 4, 29, 180.0, 2, 5, 2023, " 1200"},  // "32 April"
        {2023, 6, 10, 7.0 + 25.0 / 60.0 + 96, 10, 6, 2023, "0720"},
    };
    for (const Case& c : cases) {
        const MajorPeak p =
            peakFromHours(static_cast<std::int16_t>(c.year), static_cast<std::int16_t>(c.month),
                          static_cast<std::int16_t>(c.day), c.hours);
        EXPECT_EQ(p.peakDay, c.peakDay) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(p.peakMonth, c.peakMonth) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(p.peakYear, c.peakYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(p.peakTimeText, c.time) << c.year << "-" << c.month << "-" << c.day;
    }
    // The 5 minutes stay here, so the coarser minutes above come from peakFromHours and not from
    // the text. Early times are filled with zeros to four digits, while 1230 gets a leading space
    // and is five characters long.
    EXPECT_EQ(peakTimeText(5), "0005");
    EXPECT_EQ(peakTimeText(130), "0130");
    EXPECT_EQ(peakTimeText(720), "0720");
    EXPECT_EQ(peakTimeText(0), "0000");
    EXPECT_EQ(peakTimeText(1230), " 1230");
}

// Noon on 1 June is far from both ends of the year, so the clock's year is beyond doubt. The check
// is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
SimulatedClock clockInYear(int year) {
    std::int64_t micros = 0;
    const std::string text = std::to_string(year) + "-06-01T12:00:00";
    EXPECT_TRUE(parseClockStart(text, micros));
    return SimulatedClock(micros);
}

TEST(MajorPeaks, YearsAcceptedFrom1986To2099) {
    const StationParameters station = testing::stationAt("JO20MM");
    struct Case {
        int year;
        bool accepted;
    };
    for (const Case c : {Case{1985, false}, Case{1986, true}, Case{2010, true}, Case{2011, true},
                         Case{2026, true}, Case{2099, true}, Case{2100, false}}) {
        PropagationState state;
        state.tables.dataDirectory = testing::repositoryData();
        RecordingErrorHandler errors;
        SimulatedClock clock = clockInYear(c.year);
        const MajorPeaksResult r = computeMajorPeaks(state, station, clock, errors);
        EXPECT_EQ(r.yearAccepted, c.accepted) << c.year;
        // The year is taken from the clock and stored even when it is refused.
        EXPECT_EQ(state.peakTable.peakYear, c.year);
        EXPECT_TRUE(errors.reports.empty());
    }
}

// With the shipped files every shower of every accepted year gets a real date within four
// days of its nominal one.
TEST(MajorPeaks, ShippedFilesGiveRealDatesEveryYear) {
    // One station at about 50 degrees north and one at about 38 south, so that both the northern
    // and the southern files are read.
    for (const char* locator : {"JO20MM", "QF22JD"}) {
        const StationParameters station = testing::stationAt(locator);
        PropagationState state;
        state.tables.dataDirectory = testing::repositoryData();
        RecordingErrorHandler errors;
        SimulatedClock clock = clockInYear(2000);
        // With this flag set the year written by the loop is used; otherwise the clock's year,
        // here 2000, would replace it on each pass.
        state.peakTable.peakYearKept = true;
        for (int year = FIRST_PEAK_YEAR; year <= LAST_PEAK_YEAR; ++year) {
            state.peakTable.peakYear = static_cast<std::int16_t>(year);
            const MajorPeaksResult r = computeMajorPeaks(state, station, clock, errors);
            ASSERT_TRUE(r.yearAccepted);
            for (std::size_t i = 0; i < MAJOR_SHOWER_COUNT; ++i) {
                ASSERT_EQ(r.outcomes[i], PeakOutcome::Computed) << year << " shower " << i + 1;
                const MajorPeak& p = state.peakTable.peaks[i];
                const MajorShower& m = state.tables.majorShowers[i];
                ASSERT_GE(p.peakDay, 1);
                ASSERT_LE(p.peakDay, daysInMonth(p.peakYear, p.peakMonth)) << year;
                // Day numbers make the difference right across a month or year end: a peak on 2
                // January against a nominal 30 December is 3 days. The peak's own year is used for
                // it, as it may differ from the loop's year.
                const double offset = dayNumber(p.peakYear, p.peakMonth, p.peakDay) -
                                      dayNumber(year, m.nominalPeakMonth, m.nominalPeakDay);
                ASSERT_LE(std::fabs(offset), 4.0) << year << " shower " << i + 1;
                // Four digits, plus one character when the text starts with a space.
                ASSERT_EQ(p.peakTimeText.size(), 4u + (p.peakTimeText[0] == ' '));
            }
        }
        EXPECT_TRUE(errors.reports.empty());
        // The first index is the shower, counted from 0, and the second the years since 1980, so
        // 1999 is column 19.
        EXPECT_EQ(state.tables.zhrHistory[9][1999 - 1980], 5000) << "Leonid storm of 1999";
        EXPECT_EQ(state.tables.zhrHistory[1][0], 1) << "no value: held as 1, no bar";
    }
}

TEST(MajorPeaks, Perseids2024FallOnAugust12InTheAfternoon) {
    // Published maximum for 2024: solar longitude 140.0 on 12 August, 13-16 h UT.
    const StationParameters station = testing::stationAt("JO20MM");
    PropagationState state;
    state.tables.dataDirectory = testing::repositoryData();
    RecordingErrorHandler errors;
    SimulatedClock clock = clockInYear(2024);
    computeMajorPeaks(state, station, clock, errors);
    const MajorPeak& p = state.peakTable.peaks[6];
    EXPECT_EQ(state.tables.majorShowers[6].name, "Perseids");
    EXPECT_EQ(p.peakDay, 12);
    EXPECT_EQ(p.peakMonth, 8);
    // stoi skips a leading space and reads in base ten, so " 1230" gives 1230 and a leading zero
    // does no harm. The limits leave three hours before and two after the published span.
    const int hhmm = std::stoi(p.peakTimeText);
    EXPECT_GE(hhmm, 1000);
    EXPECT_LE(hhmm, 1800);
}

}  // namespace
}  // namespace trelvik
