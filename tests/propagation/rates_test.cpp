// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/rates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "propagation/angles.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::stationAt;

// Checks the efficiency of a radiant's direction, the area two stations have in common and the
// waiting time that depends on both path and shower. WaitFixture runs the path model in the order
// it needs: path, midpoint, reflection point, then the two areas. Each waiting-time test changes
// one or two inputs of that prepared state and compares the results. Besides ordinary values, the
// tests cover the cases that end at the 200 minute limit.
TEST(Efficiency, TableForm) {
    struct Case {
        int azDeg, elDeg, midpointBearing, pct;
    };
    const Case cases[] = {
        {90, 45, 0, 99},                   // square to the path: not 100
        {90, 60, 0, 91},                   // 60 degrees is used as 57
        {90, 30, 0, 86},  {0, 45, 0, 16},  // along the path
        {180, 45, 0, 16},                  // along the path, the other way
        {270, 45, 0, 99}, {90, -1, 0, 0},  // below the horizon
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tableEfficiencyPct(static_cast<std::int16_t>(c.azDeg),
                                     static_cast<std::int16_t>(c.elDeg),
                                     static_cast<std::int16_t>(c.midpointBearing)),
                  c.pct)
            << c.azDeg << "/" << c.elDeg;
    }
    EXPECT_EQ(nowEfficiencyPct(90, -1, 0), 0);
    // The same direction scores 16 in the table form above.
    EXPECT_EQ(nowEfficiencyPct(0, 45, 0), 0) << "no 0.2 term in the present-moment form";
    EXPECT_LE(nowEfficiencyPct(90, 45, 0), 100);
    EXPECT_GE(nowEfficiencyPct(90, 45, 0), 99);
}

// A path with a shower reflection and the two areas set, as the table has them.
struct WaitFixture {
    // Declared before the constructor, whose body already uses it for the path calls.
    StationParameters station = stationAt("JO20MM");
    PropagationState state;
    explicit WaitFixture(const char* partner = "KP20ME") {
        state.shower.velocityKms = 59.0f;
        state.shower.populationIndex = 2.2f;
        state.shower.currentZhr = 100.0f;
        state.shower.sporadicRate = 10.0f;
        state.time.radiantElevationRad = static_cast<float>(45 * DEG_TO_RAD);
        state.path.partnerLocator = partner;
        computePath(state, station);
        computePathMidpoint(state, station);
        // Can only be set after computePathMidpoint has found the bearing. The extra 90 degrees
        // turn the radiant square to the path, which favours a shower reflection.
        state.time.radiantAzimuthRad =
            static_cast<float>((state.path.midpointBearingDeg + 90) * DEG_TO_RAD);
        computeReflectionPoint(state, station);
        // The shower area uses the trail height held in the state, the sporadic area a fixed
        // height for the frequency, so the two may differ on the same path.
        state.day.showerAreaKm2 = computeCommonArea(state.path.qrbKm, state.trailHeightKm);
        state.day.sporadicAreaKm2 =
            computeCommonArea(state.path.qrbKm, fixedTrailHeight(station.frequencyMhz));
        // Starts at the limit, so that a shorter wait can replace it.
        state.day.lowestWaitMinutes = 200;
    }
    // computeWaitingTime writes to the state it is given. Working on a copy keeps repeated calls
    // independent; changes to station still take effect, as it is passed directly.
    float wait() {
        PropagationState copy = state;
        return computeWaitingTime(copy, station);
    }
};

TEST(WaitingTime, DoublingTheErpMultipliesItBy2To06) {
    WaitFixture f;
    // Without a shower reflection the shower part would be left out, and the ratio would describe
    // sporadic meteors alone.
    ASSERT_EQ(f.state.reflection.reflectionFlag, 5);
    f.state.setErpKw = 0.0f;
    f.station.erpKw = 1.0f;
    const float own = f.wait();
    f.state.setErpKw = 2.0f;
    const float doubled = f.wait();
    ASSERT_GT(own, 0.0f);
    // A wait replaced by the 200 limit would spoil the ratio, so both results must be ordinary
    // values first.
    ASSERT_LT(doubled, 100.0f);
    EXPECT_NEAR(doubled / own, std::pow(2.0, 0.6), 1e-4);
    f.state.setErpKw = 0.0f;
    f.station.erpKw = 2.0f;
    EXPECT_FLOAT_EQ(f.wait(), doubled) << "setErpKw 0 takes the station's erpKw";
}

TEST(WaitingTime, ZeroZhrGivesTheSporadicTimeAlone) {
    WaitFixture f;
    f.station.erpKw = 1.0f;
    PropagationState noShower = f.state;
    // Two ways of removing the shower are compared: here its part is skipped, below it is
    // evaluated with a rate of zero. They have to agree.
    noShower.reflection.reflectionFlag = 0;  // shower part not evaluated
    const float sporadic = computeWaitingTime(noShower, f.station);
    f.state.shower.currentZhr = 0.0f;
    EXPECT_FLOAT_EQ(f.wait(), sporadic);
    f.state.shower.currentZhr = 100.0f;
    EXPECT_LT(f.wait(), sporadic) << "a shower shortens the wait";
}

TEST(WaitingTime, StationsTooFarApartGive200) {
    WaitFixture f("PM95UM");
    EXPECT_GT(f.state.path.qrbKm, 4000);
    EXPECT_EQ(f.state.day.showerAreaKm2, 0.0f);
    EXPECT_EQ(f.state.day.sporadicAreaKm2, 0.0f);
    // Forces the shower part to run although the common area is zero, so both parts meet an empty
    // area.
    f.state.reflection.reflectionFlag = 5;
    EXPECT_EQ(f.wait(), 200.0f);
    // wait() discards its copy, so a copy of our own is needed to look at the lowest wait
    // afterwards.
    PropagationState s = f.state;
    computeWaitingTime(s, f.station);
    EXPECT_EQ(s.day.lowestWaitMinutes, 200);
}

TEST(WaitingTime, NoRadiatedPowerMeansNoBursts) {
    WaitFixture f;
    f.station.erpKw = 0.0f;
    // With no bursts to wait for, the result is the exact limit and not infinity or NaN.
    EXPECT_EQ(f.wait(), 200.0f);
}

TEST(CommonArea, ShrinksWithDistanceAndVanishes) {
    float previous = computeCommonArea(0, 90.0f);
    EXPECT_GT(previous, 0.0f);
    for (std::int16_t qrb = 250; qrb <= 2500; qrb += 250) {
        const float area = computeCommonArea(qrb, 90.0f);
        // Strictly smaller at each step, and never negative, means that the area is still above
        // zero at 2250 km; at 3000 km it has to be exactly zero.
        EXPECT_LT(area, previous) << qrb;
        EXPECT_GE(area, 0.0f);
        previous = area;
    }
    EXPECT_EQ(computeCommonArea(3000, 90.0f), 0.0f);
}

}  // namespace
}  // namespace trelvik
