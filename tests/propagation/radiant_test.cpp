// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/radiant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "propagation/angles.h"

namespace trelvik {
namespace {

// Checks the time and angle arithmetic that leads to a radiant's position against worked values:
// day counts, sidereal time, half hours read from the clock, solar longitude, and finally azimuth
// and elevation. Each test fills in just the fields its function needs. computeDayCounts has to
// come before the sidereal time and the radiant position, which build on its counts in state.time.
// clockAt turns a readable time into a simulated clock; a text that does not parse is reported as
// a failure, but the test continues.
SimulatedClock clockAt(const char* text) {
    std::int64_t micros = 0;
    EXPECT_TRUE(parseClockStart(text, micros)) << text;
    return SimulatedClock(micros);
}

TEST(DayNumber, WorkedDates) {
    EXPECT_EQ(dayNumber(1950, 1, 1), 35735.0);
    // 53997 - 35735 = 18262 days, which is 50 * 365 plus the 12 leap days from 1952 to 1996. The
    // sidereal time test expects the same count.
    EXPECT_EQ(dayNumber(2000, 1, 1), 53997.0);
    EXPECT_EQ(dayNumber(2000, 3, 1) - dayNumber(2000, 2, 28), 2.0) << "2000 is a leap year";
    EXPECT_EQ(dayNumber(2001, 1, 1) - dayNumber(2000, 1, 1), 366.0);
}

TEST(SiderealTime, At2000January1Midnight) {
    PropagationState state;
    state.time.predictionYear = 2000;
    state.time.predictionMonth = 1;
    state.time.predictionDay = 1;
    computeDayCounts(state);
    EXPECT_EQ(state.time.daysSince1950, 18262.0f);
    const SiderealTime s =
        siderealTime(state.time.siderealOffsetHours, state.time.daysSince1950, 0);
    // The mean time is not reduced to one day, hence the fmod; the apparent time is compared as it
    // comes.
    EXPECT_NEAR(std::fmod(s.meanHours, 24.0), 6.6645, 0.0005);
    EXPECT_NEAR(s.apparentHours, 6.6645, 0.0005);
    // fmod keeps the sign of its argument, so a negative node would stay negative. Adding two full
    // turns first brings any angle above -720 degrees into 0 to 360.
    const double nodeDeg = std::fmod(s.nodeRad * 180.0 / PI_D + 720.0, 360.0);
    EXPECT_NEAR(nodeDeg, 125.07, 0.01);
}

TEST(ReadUtNow, HalfHourIndexRoundsHalvesToEven) {
    struct Case {
        const char* clock;
        float hours;
        int index;
    };
    // The index is twice the hour, rounded. Exact halves go to the even neighbour: 0.25 h gives
    // 0.5 and then 0, 0.75 h gives 1.5 and then 2, 1.25 h gives 2.5 and then 2. At 0.26 h the
    // value 0.52 is no tie and rounds up to 1.
    const Case cases[] = {
        {"2024-05-01T23:50:00", 23.833334f, 48},  // one past the table's last index
        {"2024-05-01T00:15:00", 0.25f, 0},       {"2024-05-01T00:45:00", 0.75f, 2},
        {"2024-05-01T01:15:00", 1.25f, 2},       {"2024-05-01T00:15:36", 0.26f, 1},
    };
    for (const Case& c : cases) {
        SimulatedClock clock = clockAt(c.clock);
        TimeAndRadiant t;
        readUtNow(t, clock);
        EXPECT_NEAR(t.utNowHours, c.hours, 1e-5) << c.clock;
        EXPECT_EQ(t.halfHourIndex, c.index) << c.clock;
    }
}

// The J2000 solar longitude at equinoxes and a solstice, before and after 2000 (the mean
// longitude is reduced by additions before 2000 and by subtractions after).
TEST(SolarLongitude, KnownInstantsBothSidesOf2000) {
    struct Case {
        int year, month, day, halfHour;
        double minutesAfter;  // of the event after the half hour
        double eventLongitudeOfDate;
    };
    const Case cases[] = {
        {2010, 3, 20, 35, 2, 0.0},    // equinox 17:32 UT
        {1990, 3, 20, 42, 19, 0.0},   // equinox 21:19 UT
        {1986, 6, 21, 33, 0, 90.0},   // solstice 16:30 UT
        {2000, 1, 1, 24, 0, 280.37},  // J2000.0 epoch, apparent longitude
    };
    double largest = 0.0;
    for (const Case& c : cases) {
        PropagationState state;
        state.time.predictionYear = static_cast<std::int16_t>(c.year);
        state.time.predictionMonth = static_cast<std::int16_t>(c.month);
        state.time.predictionDay = static_cast<float>(c.day);
        state.time.halfHourIndex = static_cast<std::int16_t>(c.halfHour);
        computeSolarLongitude(state);
        // Converts the event's longitude to the J2000 equinox, at 0.01397 degrees of precession a
        // year, and steps back to the half hour, at 0.9856 degrees of solar motion a day. For 2010
        // this is 0 - 0.1397 - 0.0014 = -0.1411.
        const double expected =
            c.eventLongitudeOfDate - (c.year - 2000) * 0.01397 - c.minutesAfter / 1440.0 * 0.9856;
        // remainder gives the shortest way round the circle. A computed 359.859 and an expected
        // -0.141 therefore differ by nothing, not by 360.
        const double error =
            std::fabs(std::remainder(state.time.solarLongitudeDeg - expected, 360.0));
        largest = std::fmax(largest, error);
        // The sun needs about 44 minutes to move 0.03 degrees, so an error of a whole half hour
        // alone could pass.
        EXPECT_LT(error, 0.03) << c.year << "-" << c.month << "-" << c.day;
    }
    std::printf("solar longitude: largest error %.4f deg\n", largest);
}

TEST(RadiantPosition, TextWithLeadingBlankKeepsRadiantFixed) {
    PropagationState base;
    base.time.predictionYear = 2024;
    base.time.predictionMonth = 3;
    base.time.predictionDay = 1;
    base.time.halfHourIndex = 10;
    base.path.midpointLatitudeRad = static_cast<float>(50 * DEG_TO_RAD);
    base.shower.raDeg = 100;
    base.shower.deDeg = 20;
    // With 60 days to the peak, this drift moves the right ascension by 60 degrees, so a drift
    // applied or left out cannot be missed.
    base.shower.raDriftDegPerDay = 1.0f;
    base.shower.deDriftDegPerDay = 0.5f;
    base.shower.peakMonth = 1;
    base.shower.peakDay = 1;  // 60 days from the peak
    SimulatedClock clock(0);
    // Only the text varies between calls. Each call starts from a fresh copy of base and computes
    // the day counts before the position.
    auto position = [&](const char* text) {
        PropagationState s = base;
        s.shower.currentShowerText = text;
        computeDayCounts(s);
        computeRadiantPosition(s, clock);
        return std::pair(s.time.radiantAzimuthRad, s.time.radiantElevationRad);
    };
    EXPECT_EQ(position(" d-Cancrids   "), position("")) << "a leading blank fixes the radiant";
    // A text of typed coordinates has no leading blank, yet it fixes the radiant too.
    EXPECT_EQ(position("RA,DE= 100 , 20 "), position(""));
    EXPECT_NE(position("Perseids"), position("")) << "a named shower drifts";
}

TEST(RadiantPosition, OnTheMeridianSouthOfZenithAzimuthIsTwoPi) {
    // eta 0: the radiant on the midpoint's meridian; declination below the latitude.
    const HorizontalPosition p = horizontalPosition(0.0f, static_cast<float>(10 * DEG_TO_RAD),
                                                    static_cast<float>(50 * DEG_TO_RAD));
    EXPECT_EQ(p.azimuthRad, static_cast<float>(TWO_PI_D));
    // On the meridian the elevation is 90 - latitude + declination, here 90 - 50 + 10 = 50
    // degrees.
    EXPECT_NEAR(p.elevationRad * RAD_TO_DEG, 50.0, 1e-3);
    // Differs from std::atan2, which returns pi for these arguments, so the two cannot be
    // exchanged. In the other quadrants tested below they agree, with y as the first argument.
    EXPECT_EQ(arcTan2(0.0, -1.0), 0.0);
    EXPECT_NEAR(arcTan2(1.0, -1.0), 0.75 * PI_D, 1e-12);
    EXPECT_NEAR(arcTan2(-1.0, -1.0), -0.75 * PI_D, 1e-12);
}

}  // namespace
}  // namespace trelvik
