// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/prediction_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "propagation/calendar.h"
#include "propagation/radiant.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::RecordingErrorHandler;
using testing::stationAt;

// Builds half-hour prediction tables for chosen dates and checks that they repeat exactly, stay in
// range through a year, notice a shower change within the day and agree with the evaluation of the
// present moment. tableState supplies the data folder, partner and date, and buildPredictionTable
// fills state.day from them. The state is input and output at once, so a test that reuses it
// resets the day summary between builds. evaluateNow works on the same state but takes its date
// and time from the clock. Reports from the data files end up in the recording error handler,
// whose list is expected to stay empty where it is checked.
PropagationState tableState(const char* partner, int year, int month, int day) {
    PropagationState state;
    state.tables.dataDirectory = testing::repositoryData();
    state.path.partnerLocator = partner;
    state.time.predictionYear = static_cast<std::int16_t>(year);
    state.time.predictionMonth = static_cast<std::int16_t>(month);
    state.time.predictionDay = static_cast<float>(day);
    return state;
}

// Failures are reported with the half-hour index, and the comparison goes on, so one run shows
// every entry that differs.
void expectSameEntries(const DayPrediction& a, const DayPrediction& b) {
    for (std::size_t i = 0; i < HALF_HOURS_PER_DAY; ++i) {
        const HalfHourPrediction& x = a.entries[i];
        const HalfHourPrediction& y = b.entries[i];
        EXPECT_EQ(x.efficiencyPct, y.efficiencyPct) << i;
        EXPECT_EQ(x.reflectionFlag, y.reflectionFlag) << i;
        EXPECT_EQ(x.pathLossDb, y.pathLossDb) << i;
        // Compares the bits and not the values: 0.0 and -0.0 count as different, and a NaN equals
        // an identical NaN, which == would reject.
        EXPECT_EQ(std::memcmp(&x.showerZhr, &y.showerZhr, sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(&x.sporadicHr, &y.sporadicHr, sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(&x.waitMinutes, &y.waitMinutes, sizeof(float)), 0) << i;
        EXPECT_EQ(x.radiantAzDeg, y.radiantAzDeg) << i;
        EXPECT_EQ(x.radiantElDeg, y.radiantElDeg) << i;
        EXPECT_EQ(x.reflectionDistanceKm, y.reflectionDistanceKm) << i;
        EXPECT_EQ(x.reflectionBearingDeg, y.reflectionBearingDeg) << i;
    }
    EXPECT_EQ(a.maxEfficiencyPct, b.maxEfficiencyPct);
    EXPECT_EQ(a.maxEfficiencyHour, b.maxEfficiencyHour);
    EXPECT_EQ(a.lowestWaitMinutes, b.lowestWaitMinutes);
}

TEST(PredictionTable, SameInputsSameTable) {
    const StationParameters station = stationAt("JO20MM");
    SimulatedClock clock(0);
    RecordingErrorHandler errors;
    PropagationState first = tableState("KP20ME", 2024, 8, 12);
    // The copy has to be taken before the first build, because the build writes its results into
    // the state it is given.
    PropagationState second = first;
    buildPredictionTable(first, station, clock, errors);
    buildPredictionTable(second, station, clock, errors);
    expectSameEntries(first.day, second.day);
    EXPECT_EQ(first.shower.currentShowerText, "Perseids");
    // Two empty tables would also be equal. A positive efficiency and a wait below the 200 limit
    // show that the tables hold real predictions.
    EXPECT_GT(first.day.maxEfficiencyPct, 0);
    EXPECT_LT(first.day.lowestWaitMinutes, 200);
    EXPECT_TRUE(errors.reports.empty());
}

// Every half hour of a year, for a station in each region: no fault, every value finite and
// in its range, and the entries agree with the rules that tie them together.
TEST(PredictionTable, AYearOfTablesStaysFiniteAndInRange) {
    struct Path {
        const char* own;
        const char* partner;
    };
    // The last pair lies near 38 and 34 degrees south, so the year also covers southern latitudes.
    for (const Path p :
         {Path{"JO20MM", "KP20ME"}, Path{"EL96AA", "FK68AA"}, Path{"QF22JD", "QF56AA"}}) {
        const StationParameters station = stationAt(p.own);
        SimulatedClock clock(0);
        RecordingErrorHandler errors;
        // One state serves all 365 days, so anything a build leaves behind is carried into the
        // next date, as it would be in continued use.
        PropagationState state = tableState(p.partner, 2023, 1, 1);
        int showerReflections = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysInMonth(2023, month); ++day) {
                state.time.predictionMonth = static_cast<std::int16_t>(month);
                state.time.predictionDay = static_cast<float>(day);
                // The maximum efficiency and lowest wait are extremes over a day; the reset starts
                // each date without those of the day before.
                resetDaySummary(state.day);
                buildPredictionTable(state, station, clock, errors);
                for (const HalfHourPrediction& e : state.day.entries) {
                    ASSERT_TRUE(std::isfinite(e.showerZhr) && e.showerZhr >= 0) << p.own;
                    // Strictly above zero, unlike the shower rate: sporadic meteors are there at
                    // all times, while a shower may contribute nothing.
                    ASSERT_TRUE(std::isfinite(e.sporadicHr) && e.sporadicHr > 0) << p.own;
                    ASSERT_TRUE(std::isfinite(e.waitMinutes)) << p.own;
                    // A wait is either at most 100 minutes or exactly 200, the value that stands
                    // for no usable wait. Nothing between the two may appear.
                    ASSERT_TRUE(e.waitMinutes == 200.0f ||
                                (e.waitMinutes >= 0 && e.waitMinutes <= 100));
                    ASSERT_GE(e.efficiencyPct, 0);
                    ASSERT_LE(e.efficiencyPct, 100);
                    ASSERT_GE(e.pathLossDb, -400);
                    ASSERT_LT(e.pathLossDb, 0);
                    ASSERT_GE(e.radiantElDeg, -90);
                    ASSERT_LE(e.radiantElDeg, 90);
                    ASSERT_GE(e.radiantAzDeg, 0);
                    // 360 is allowed as well as 0, because a radiant on the meridian can come out
                    // as a full turn.
                    ASSERT_LE(e.radiantAzDeg, 360);
                    ASSERT_TRUE(e.reflectionFlag == 0 || e.reflectionFlag == 5);
                    // The rule holds in one direction only. A radiant above the horizon can still
                    // have flag 0, for example when the reflection point is out of reach.
                    if (e.radiantElDeg < 0) {
                        ASSERT_EQ(e.efficiencyPct, 0);
                        ASSERT_EQ(e.reflectionFlag, 0) << "radiant below the horizon";
                    }
                    showerReflections += e.reflectionFlag == 5;
                }
            }
        }
        // Flag 0 throughout would satisfy the range checks. A year has 365 * 48 = 17520 entries,
        // so this asks for shower reflections in about 6 percent of them.
        EXPECT_GT(showerReflections, 1000) << p.own;
        EXPECT_TRUE(errors.reports.empty()) << p.own;
    }
}

TEST(PredictionTable, ShowerChangingDuringTheDayJoinsBothNames) {
    const StationParameters station = stationAt("JO20MM");
    PropagationState probe = tableState("KP20ME", 2024, 8, 12);
    // Half hour 24 is 12:00 UT. The probe only finds the solar longitude of that moment, to place
    // the shower change there.
    probe.time.halfHourIndex = 24;
    computeSolarLongitude(probe);
    testing::ScratchFolder folder("joined");
    char rows[400];
    // The first row starts 0.001 degrees before the noon longitude. The sun moves about 0.02
    // degrees in half an hour, so entry 23 is still before the start and entry 24 after it. The
    // margin also covers the rounding to four decimals. The -10 of the second row lies below every
    // longitude, so that row applies until then.
    std::snprintf(rows, sizeof rows,
                  "%.4f,\"Alphashower\",140,50,48,58,12,8,1,0,59,2.2,3\r\n"
                  "-10,\"Betashower\",130,20,340,-16,30,7,1,0,41,2.5,6\r\n",
                  probe.time.solarLongitudeDeg - 0.001);
    folder.write("EURO.DAT", rows);
    PropagationState state = tableState("KP20ME", 2024, 8, 12);
    state.tables.dataDirectory = folder.path();
    // Names the shower already in force at 00:00, so the change at noon is the only one of the
    // day.
    state.shower.currentShowerText = "Betashower";
    SimulatedClock clock(0);
    RecordingErrorHandler errors;
    buildPredictionTable(state, station, clock, errors);
    // Seven letters of each name, the earlier shower first.
    EXPECT_EQ(state.shower.currentShowerText, "Betasho+Alphash");
    // Ties the change to the right half hour: the rate steps up between 11:30 and 12:00.
    EXPECT_LT(state.day.entries[23].showerZhr, state.day.entries[24].showerZhr);
}

TEST(EvaluateNow, AgreesWithTheTableAtTheSameHalfHour) {
    const StationParameters station = stationAt("JO20MM");
    RecordingErrorHandler errors;
    std::int64_t micros = 0;
    ASSERT_TRUE(parseClockStart("2024-12-14T03:00:00", micros));
    SimulatedClock clock(micros);
    PropagationState table = tableState("KP20ME", 2024, 12, 14);
    buildPredictionTable(table, station, clock, errors);
    // The date is wrong on purpose. The Geminids below can only be found if evaluateNow replaces
    // it with the clock's date.
    PropagationState now = tableState("KP20ME", 1999, 1, 1);
    evaluateNow(now, station, clock, errors);
    EXPECT_EQ(now.evaluationMode, NOW_MODE);
    EXPECT_EQ(now.shower.currentShowerText, "Geminids");
    // 03:00 is 3 * 2 = 6 half hours after midnight, the table entry used for comparison.
    EXPECT_EQ(now.time.halfHourIndex, 6);
    EXPECT_EQ(now.now.nowRadiantAzDeg, table.day.entries[6].radiantAzDeg);
    EXPECT_EQ(now.now.nowRadiantElDeg, table.day.entries[6].radiantElDeg);
    // Only the sign is checked, because the present-moment efficiency uses another formula than
    // the table and need not give the same percentage.
    EXPECT_GT(now.now.nowEfficiencyPct, 0);
    EXPECT_EQ(now.path.qrbKm, table.path.qrbKm);
    EXPECT_TRUE(errors.reports.empty());
}

TEST(EvaluateNow, UnknownPartnerGetsTheDashPrefix) {
    const StationParameters station = stationAt("JO20MM");
    RecordingErrorHandler errors;
    SimulatedClock clock(0);
    // The state keeps its default partner and date; only the data folder is supplied.
    PropagationState state;
    state.tables.dataDirectory = testing::repositoryData();
    evaluateNow(state, station, clock, errors);
    EXPECT_EQ(state.locator.partnerPrefix, "-");
}

}  // namespace
}  // namespace trelvik
