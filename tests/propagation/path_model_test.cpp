// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/path_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "propagation/angles.h"
#include "propagation/locator.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::stationAt;

// Own station due south of JO20MM at a given distance, so the path runs north.
StationParameters stationSouthOf(double distanceKm) {
    StationParameters s = stationAt("JO20MM");
    // Changing the locator text moves nothing: the coordinates came from stationAt and stay as
    // they are. It only keeps the own locator different from the partner's.
    s.myLocator = "JN00AA";
    // The divisor is the length of one degree of latitude, 6368 km * pi/180 = 111.14 km. For 1000
    // km the station moves 9.00 degrees south of JO20MM's centre, to 41.52. The longitude is left
    // alone, which is what puts both ends on one meridian.
    s.latitudeDeg = static_cast<float>(50.5208333 - distanceKm / (6368.0 * DEG_TO_RAD));
    // stationAt already derived its values from the old latitude, so they have to be derived again
    // after the move.
    computeDerivedValues(s);
    return s;
}

// Velocity and elevation are set before the two path calls, so these run with a 45 degree radiant.
// The midpoint comes second, on the finished path. A test that later changes the radiant does not
// rerun either call.
PropagationState pathTo(const StationParameters& station, const char* partner) {
    PropagationState state;
    state.shower.velocityKms = 40.0f;
    state.time.radiantElevationRad = static_cast<float>(45 * DEG_TO_RAD);
    state.path.partnerLocator = partner;
    computePath(state, station);
    computePathMidpoint(state, station);
    return state;
}

// Takes degrees and stores float radians. Nothing is recomputed here: the caller has to run
// computeReflectionPoint or computeSignalLevel afterwards to see the effect.
void setRadiant(PropagationState& s, double azDeg, double elDeg) {
    s.time.radiantAzimuthRad = static_cast<float>(azDeg * DEG_TO_RAD);
    s.time.radiantElevationRad = static_cast<float>(elDeg * DEG_TO_RAD);
}

// Great-circle distance by the spherical law of cosines. The midpoint longitude is stored positive
// to the west and the reflection longitude positive to the east, so the first is negated before
// they are subtracted.
double distanceFromMidpointKm(const PropagationState& s) {
    const double lat1 = s.path.midpointLatitudeRad, lon1 = -s.path.midpointLongitudeWestRad;
    const double lat2 = s.reflection.reflectionLatitudeRad,
                 lon2 = s.reflection.reflectionLongitudeRad;
    const double c =
        std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1);
    // Rounding can lift the cosine of two nearly equal points just above 1, where acos returns
    // NaN; fmin prevents that. 111.2 is kilometres per degree.
    return std::acos(std::fmin(1.0, c)) * RAD_TO_DEG * 111.2;
}

TEST(ReflectionPoint, LowRadiantFallsBackToTheStandardPoint) {
    const StationParameters station = stationSouthOf(1000);
    PropagationState s = pathTo(station, "JO20MM");
    s.time.halfHourIndex = 10;
    // Each elevation is evaluated on its own copy, so no result is left over from the call before.
    auto evaluate = [&](double elevationDeg) {
        PropagationState t = s;
        setRadiant(t, 90, elevationDeg);
        computeReflectionPoint(t, station);
        return t.reflection;
    };
    const ReflectionGeometry at4 = evaluate(-4);
    const ReflectionGeometry at6 = evaluate(-6);
    const ReflectionGeometry up = evaluate(4);
    EXPECT_EQ(at4.reflectionFlag, 0);
    EXPECT_EQ(at6.reflectionFlag, 0);
    EXPECT_EQ(up.reflectionFlag, 5);
    // -4 degrees ran the radiant branch first; the standard point replaced it entirely.
    EXPECT_EQ(at4.reflectionDistanceKm, at6.reflectionDistanceKm);
    EXPECT_EQ(at4.reflectionBearingDeg, at6.reflectionBearingDeg);
    // Shows that the equalities above mean something: at 4 degrees up the shower reflection gives
    // a different bearing from the standard point.
    EXPECT_NE(up.reflectionBearingDeg, at6.reflectionBearingDeg);
}

TEST(ReflectionPoint, LocalTime18PutsThePoint60KmAside) {
    const StationParameters station = stationSouthOf(1000);
    PropagationState s = pathTo(station, "JO20MM");
    // Local mean time 18:00 at the midpoint.
    s.path.midpointLongitudeWestRad = 0.0f;
    // Half hour 36 is 18.0 h UT, which equals local time only because the longitude was just set
    // to 0. At JO20MM's own 5 degrees east, local time would be about 20 minutes later.
    s.time.halfHourIndex = 36;
    EXPECT_FLOAT_EQ(midpointLocalTimeHours(s), 18.0f);
    // Ten degrees below the horizon rules out a shower reflection, so the standard point is what
    // gets measured.
    setRadiant(s, 90, -10);
    computeReflectionPoint(s, station);
    EXPECT_NEAR(distanceFromMidpointKm(s), 60.0, 0.5);
}

// With the radiant square to the path the reflection point lies near the midpoint, so each station
// has to reach about half the distance: 1000 km is within 1190, 1250 km is not.
TEST(ReflectionPoint, ReachOf1190KmFromBothStations) {
    struct Case {
        double qrbKm;
        int flag;
    };
    for (const Case c : {Case{2000, 5}, Case{2500, 0}}) {
        const StationParameters station = stationSouthOf(c.qrbKm);
        PropagationState s = pathTo(station, "JO20MM");
        // Confirms that the latitude worked out in stationSouthOf really gives the distance asked
        // for, before anything is concluded from it.
        EXPECT_NEAR(s.path.qrbKm, c.qrbKm, 1.0);
        setRadiant(s, 90, 60);  // high, square to the northward path
        s.time.halfHourIndex = 20;
        computeReflectionPoint(s, station);
        EXPECT_EQ(s.reflection.reflectionFlag, c.flag) << c.qrbKm;
        // The 30 km leave room for a point beside the path: in plane geometry, one 245 km to the
        // side of the midpoint is still only 1030 km from each end.
        if (c.flag == 5) {
            EXPECT_NEAR(s.reflection.reflectionDistanceKm, 1000.0, 30.0);
            EXPECT_NEAR(s.reflection.partnerReflectionDistanceKm, 1000.0, 30.0);
        }
    }
}

TEST(SignalLevel, WorkedConstants) {
    // 300 / 144 = 2.0833. The tolerance is tight enough to tell the rounded speed of light from
    // 299.79, which would give 2.0819.
    EXPECT_NEAR(wavelengthM(144), 2.0833, 1e-4);
    EXPECT_NEAR(electronLineDensity(144), 2.56e14, 1e9);
    // 200 W is 200000 mW, and 10 * log10(200000) = 53.01 dBm.
    EXPECT_NEAR(transmitterPowerDbm(200), 53.0, 0.05);
    EXPECT_NEAR(negativeElevationLossDb(-2.5f), 6.4, 0.05);
    EXPECT_EQ(negativeElevationLossDb(0.0f), 0.0f);
}

TEST(SignalLevel, NegativePathElevationLowersTheGain) {
    const StationParameters station = stationAt("KP20ME");
    PropagationState s = pathTo(station, "JO43XN");
    setRadiant(s, s.path.midpointBearingDeg + 90.0, 40);
    // Overwrites the elevation found by pathTo, so the two calls differ in this one input. The
    // gain has to be saved between them because computeSignalLevel writes it into the same state.
    s.path.pathElevationDeg = 1.0f;
    computeSignalLevel(s, station, 0);
    const float above = s.reflection.pathGainDb;
    s.path.pathElevationDeg = -2.5f;
    const float level = computeSignalLevel(s, station, 0);
    const float below = s.reflection.pathGainDb;
    EXPECT_NEAR(above - below, negativeElevationLossDb(-2.5f), 0.11);
    EXPECT_LT(below, -100.0f);
    EXPECT_GE(below, -400.0f);
    // The level is floored to whole dBm and compared exactly. Another order of additions or
    // another precision could cross a whole number and shift the result by 1.
    EXPECT_EQ(level, std::floor(transmitterPowerDbm(station.txPowerW) + below +
                                station.antennaGainDbd + 2.14f + 2.64f));
}

TEST(SignalLevel, BothLevelsUseThePartnersPowerWhenKnown) {
    const StationParameters station = stationAt("KP20ME");
    PropagationState s = pathTo(station, "JO43XN");
    setRadiant(s, s.path.midpointBearingDeg + 90.0, 40);
    computeBothLevels(s, station);
    EXPECT_EQ(s.reflection.levelAtPartnerDbm, s.reflection.levelFromPartnerDbm);
    // Ten times the power is 10 dB. Until this line the partner's power is not set and both
    // directions give the same level.
    s.partner.partnerPowerW = station.txPowerW * 10.0f;
    computeBothLevels(s, station);
    EXPECT_NEAR(s.reflection.levelFromPartnerDbm - s.reflection.levelAtPartnerDbm, 10, 1);
}

TEST(OffsetElevation, ZeroOffsetIsThePathElevationFloored) {
    const StationParameters station = stationAt("KP20ME");
    for (const char* partner : {"JO43XN", "KO50AA", "IN80MM"}) {
        PropagationState s = pathTo(station, partner);
        s.reflection.offsetDeg = 0.0f;
        computeOffsetElevation(s, station);
        const float diff = s.path.pathElevationDeg - s.reflection.offsetElevationDeg;
        // Only two results pass, equal or one tenth lower. Flooring to tenths gives the second
        // when a float lies just under its tenth: 1.2 held as 1.19999 becomes 1.1.
        EXPECT_TRUE(std::fabs(diff) < 1e-4 || std::fabs(diff - 0.1f) < 1e-4)
            << partner << " " << s.path.pathElevationDeg << " " << s.reflection.offsetElevationDeg;
    }
}

TEST(ReflectionPoint, StationsAtOnePlaceStayFinite) {
    StationParameters station = stationAt("JO20MM");
    // Only the text differs from the partner's locator; the coordinates are the same, so the true
    // distance is zero.
    station.myLocator = "JO20MN";
    PropagationState s = pathTo(station, "JO20MM");
    // acos(0.99999899) is about 0.00142 rad, or 9 km on a radius of 6368 km, which is why the
    // limit is 10 and not 0.
    EXPECT_LE(s.path.qrbKm, 10) << "the cosine 1 is replaced by 0.99999899";
    for (double el : {-10.0, 0.0, 30.0, 89.0}) {
        setRadiant(s, 45, el);
        const float level = computeSignalLevel(s, station, 0);
        EXPECT_TRUE(std::isfinite(level));
        EXPECT_TRUE(std::isfinite(s.reflection.halfScatterAngleRad));
        EXPECT_TRUE(std::isfinite(s.reflection.reflectionDistanceKm));
    }
}

}  // namespace
}  // namespace trelvik
