// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>

#include "displays/scattering_view.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

TEST(ScatteringViewTest, ReferenceElevationBeyondAndInsideTheHorizonDistance) {
    // At 95 km the horizon distance is about 1211 km.
    EXPECT_NEAR(horizonDistanceKm(95.0), 1210.77, 0.01);
    // 2000 km: the point 789 km out lies beyond the own station, E0 itself.
    EXPECT_NEAR(referenceElevationDeg(2000, 95.0), 3.5f, 0.11f);
    // 500 km: the point lies 711 km behind the own station, so 180 - E0.
    EXPECT_NEAR(referenceElevationDeg(500, 95.0), 162.8f, 0.11f);
    EXPECT_NEAR(trailElevationDeg(-711, 95.0), 17.2f, 0.11f);
}

TEST(ScatteringViewTest, PositionOfAReflectionPoint) {
    HalfHourPrediction e;
    e.reflectionBearingDeg = 10;
    // The bearing difference is not folded: 10 against 350 is -340, far off the screen.
    ScatterPoint p = scatterPosition(e, 350, 12.3f);
    EXPECT_EQ(p.x, 320 - 1020);
    EXPECT_EQ(p.y, 295);
    e.reflectionBearingDeg = 355;
    p = scatterPosition(e, 350, 0.0f);
    EXPECT_EQ(p.x, 335);
    EXPECT_EQ(p.y, 320);
}

void sampleView(CalculatorFixture& f) {
    f.state.path.qrbKm = 1500;
    f.state.path.qtfDeg = 350;
    f.state.shower.velocityKms = 40.0f;
    f.state.time.radiantElevationRad = 0.5f;
    for (int m = 0; m < 48; ++m) {
        HalfHourPrediction& e = f.state.day.entries[static_cast<std::size_t>(m)];
        e.reflectionDistanceKm = static_cast<std::int16_t>(600 + 10 * m);
        e.reflectionBearingDeg = static_cast<std::int16_t>(330 + m);
        e.reflectionFlag = m % 3 == 0 ? 5 : 0;
    }
    f.state.day.entries[1].reflectionBearingDeg = 10;  // plotted off the screen
}

int circlePixels(const CalculatorFixture& f, int m, float heightKm) {
    const HalfHourPrediction& e = f.state.day.entries[static_cast<std::size_t>(m)];
    const ScatterPoint p = scatterPosition(e, f.state.path.qtfDeg,
                                           trailElevationDeg(e.reflectionDistanceKm, heightKm));
    int count = 0;
    for (int y = p.y - 4; y <= p.y + 4; ++y) {
        for (int x = p.x - 4; x <= p.x + 4; ++x) {
            count += f.pc.screen.pixel(x, y) == 7 + e.reflectionFlag ? 1 : 0;
        }
    }
    return count;
}

TEST(ScatteringViewTest, KeysPlotTheNextEntryAndAnyOtherKeyLeavesAfterIt) {
    CalculatorFixture f;
    sampleView(f);
    const float h = trailHeightFor(144, 40.0f, 0.5f);
    f.key("Space");
    f.check([&] {
        EXPECT_GT(circlePixels(f, 0, h), 4);
        EXPECT_EQ(f.row(2, 63, 11), " 0 UT  -20\xF8");
        EXPECT_EQ(f.row(2, 1, 34), "Midline scattering area view. QRB:");
    });
    f.key("x");
    showScatteringView(f.console, f.station, f.state, f.errors);
    // Entry 1 (off the screen) was still plotted before leaving: its readout stands on row 2.
    EXPECT_EQ(f.row(2, 63, 11), " 1 UT -340\xF8");
    EXPECT_EQ(f.row(2, 78, 1), "\xF8");
    EXPECT_EQ(circlePixels(f, 2, h), 0);
    EXPECT_TRUE(f.errors.reports.empty());
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

TEST(ScatteringViewTest, LeftClickFoundAfterAKeyLeaves) {
    CalculatorFixture f;
    sampleView(f);
    f.keyWithClick("Space", 10, 10);
    showScatteringView(f.console, f.station, f.state, f.errors);
    EXPECT_EQ(f.row(2, 63, 11), " 0 UT  -20\xF8");
    EXPECT_TRUE(f.frontEnd.steps.empty());
}

TEST(ScatteringViewTest, HorizonAtTheMidpointGoesToTheErrorHandler) {
    CalculatorFixture f;
    sampleView(f);
    // Find a distance whose elevation over the midpoint is 0.0 after truncation.
    bool found = false;
    for (std::int16_t qrb = 1500; qrb < 3500 && !found; ++qrb) {
        f.state.path.qrbKm = qrb;
        f.state.reflection.offsetDeg = 0;
        computeOffsetElevation(f.state, f.station);
        found = f.state.reflection.offsetElevationDeg == 0.0f;
    }
    ASSERT_TRUE(found);
    f.key("x");
    showScatteringView(f.console, f.station, f.state, f.errors);
    ASSERT_EQ(f.errors.reports.size(), 1u);
    EXPECT_EQ(f.errors.reports[0].errorNumber, ERR_DIVISION_BY_ZERO);
    EXPECT_EQ(f.row(2, 63, 5), " 0 UT");  // the view went on after the report
}

TEST(ScatteringViewTest, ViewGolden) {
    CalculatorFixture f;
    sampleView(f);
    for (int m = 0; m < 12; ++m) f.key("Space");
    f.check([&] { expectGolden(f.pc.screen, "scattering_view.png", 0, 0, 640, 350); });
    f.key("Esc");
    showScatteringView(f.console, f.station, f.state, f.errors);
}

}  // namespace
}  // namespace trelvik::displays_test
