// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/reflection_map.h"
#include "tests/displays/calculator_fixture.h"

namespace trelvik::displays_test {
namespace {

// The own station sits at (320, 175), bearings run clockwise and y grows downwards. 1000 km is 68
// pixels across but 50 pixels up or down. For 2000 km at 45 degrees that gives 136 * 0.707 = 96 to
// the right and 100 * 0.707 = 71 up, hence (416, 104).
TEST(ReflectionMapTest, ProjectionNorthUp) {
    struct Case {
        double km;
        double bearing;
        MapPoint at;
    };
    const Case cases[] = {{1000, 0, {320, 125}},   {1000, 90, {388, 175}}, {1000, 180, {320, 225}},
                          {1000, 270, {252, 175}}, {0, 123, {320, 175}},   {2000, 45, {416, 104}}};
    for (const Case& c : cases) {
        const MapPoint p = mapProjection(c.km, c.bearing);
        EXPECT_EQ(p, c.at) << c.km << " km at " << c.bearing << ": " << p.x << "," << p.y;
    }
}

TEST(ReflectionMapTest, HalfHourTexts) {
    // An even index is a full hour and an odd one the half hour after it: 19 is 9 * 2 + 1, so
    // "0930".
    const std::pair<int, const char*> cases[] = {
        {0, "0000"}, {1, "0030"}, {19, "0930"}, {20, "1000"}, {47, "2330"}};
    for (const auto& [k, text] : cases) EXPECT_EQ(mapTimeText(k), text) << k;
}

// Reflection points spread round the own station so that each one's circle stands alone.
void spreadDay(PropagationState& state) {
    state.path.qrbKm = 1000;
    state.path.qtfDeg = 0;
    state.shower.currentShowerText = "Perseids";
    for (int k = 0; k < 48; ++k) {
        HalfHourPrediction& e = state.day.entries[static_cast<std::size_t>(k)];
        e.reflectionDistanceKm = 800;
        e.reflectionBearingDeg = static_cast<std::int16_t>(100 + 5 * k);
        // Neighbouring points are only 5 degrees apart. Alternating flags give them the colours 7
        // and 12, so the circle next door is not counted by circlePixels.
        e.reflectionFlag = k % 2 == 0 ? 0 : 5;
        e.efficiencyPct = static_cast<std::int16_t>(k * 2);
        e.pathLossDb = static_cast<std::int16_t>(-200 + k);
        e.radiantAzDeg = static_cast<std::int16_t>(k * 7);
        e.radiantElDeg = static_cast<std::int16_t>(k);
    }
}

// Counts the pixels of the entry's own colour in the 9 by 9 box round its projected point. The
// colour is 7 plus the flag, so 7 for sporadic entries and 12 for the shower.
int circlePixels(const CalculatorFixture& f, int k) {
    const HalfHourPrediction& e = f.state.day.entries[static_cast<std::size_t>(k)];
    const MapPoint p = mapProjection(e.reflectionDistanceKm, e.reflectionBearingDeg);
    int count = 0;
    for (int y = p.y - 4; y <= p.y + 4; ++y) {
        for (int x = p.x - 4; x <= p.x + 4; ++x) {
            count += f.pc.screen.pixel(x, y) == 7 + e.reflectionFlag ? 1 : 0;
        }
    }
    return count;
}

TEST(ReflectionMapTest, TrackKeptThroughTheDayAndClearedOnTheWrap) {
    CalculatorFixture f;
    spreadDay(f.state);
    // The map opens on frame 0, so 47 steps lead to the last half hour, 23:30. These calls only
    // queue input, which is used up once showReflectionAreaMap runs.
    for (int k = 0; k < 47; ++k) f.key("Space");
    bool checked = false;
    f.check([&] {
        // Every earlier circle must still be on the screen, so drawing a frame may not erase the
        // track.
        for (int k = 0; k < 48; ++k) EXPECT_GT(circlePixels(f, k), 4) << "frame " << k;
        EXPECT_EQ(f.row(23, 22, 4), "2330");
        EXPECT_EQ(f.row(23, 32, 16), "Perseids        ");  // the shower reflects at 23:30
    });
    // One more step wraps from frame 47 to frame 0. The track is cleared there, and only the new
    // circle of frame 0 may remain.
    f.key("Space");
    f.check([&] {
        checked = true;
        EXPECT_GT(circlePixels(f, 0), 4);
        for (int k = 1; k < 48; ++k) EXPECT_EQ(circlePixels(f, k), 0) << "frame " << k;
        EXPECT_EQ(f.row(23, 22, 4), "0000");
        EXPECT_EQ(f.row(23, 32, 29), "Sporadic          100\xF8  800km");
        // The elevation number is written over the label's point and blanks.
        EXPECT_EQ(f.row(25, 64, 16), "Radiant elev  0\xF8");
    });
    // Esc ends the map. The flag tested after the call proves that the script got as far as the
    // second check.
    f.key("Esc");
    showReflectionAreaMap(f.console, f.state);
    EXPECT_TRUE(checked);
}

TEST(ReflectionMapTest, NumbersAndBarsOfAFrame) {
    CalculatorFixture f;
    spreadDay(f.state);
    HalfHourPrediction& e = f.state.day.entries[0];
    e.efficiencyPct = 100;
    e.pathLossDb = -260;  // below -250 dB the bar reaches left of 250
    e.radiantAzDeg = 123;
    e.radiantElDeg = 45;
    // The layout and the frame are drawn directly, without the key loop, so that the map state can
    // be inspected between two frames.
    f.console.setGraphicsMode();
    drawReflectionMapLayout(f.console, 2);
    ReflectionMapState map;
    drawReflectionMapFrame(f.console, f.state, map);
    EXPECT_EQ(f.row(24, 24, 4), "%100");
    EXPECT_EQ(f.row(23, 9, 3), "123");
    EXPECT_EQ(f.row(25, 22, 5), "-260 ");
    EXPECT_EQ(f.row(25, 76, 3), " 45");
    // Drawn left of 250, where the blue of the longest bar so far (0) then covers it.
    EXPECT_EQ(f.pc.screen.pixel(240, 342), 1);
    EXPECT_EQ(f.pc.screen.pixel(229, 342), 0);
    EXPECT_EQ(f.pc.screen.pixel(250 + 199, 328), 8);  // efficiency bar of 200 pixels
    EXPECT_EQ(map.longestEfficiencyBar, 200);
    // A loss below -250 dB gives a bar to the left of the zero line. It does not count as a
    // longest bar, so the maximum stays 0.
    EXPECT_EQ(map.longestLossBar, 0);

    // The same map state is passed again, so it still remembers the 200 pixels of frame 0. Entry 1
    // has 2 %, a bar of about 4 pixels: x = 251 is in the bar's colour and x = 260 already shows
    // the blue.
    map.k = 1;  // a shorter bar shows the longest one so far in blue
    drawReflectionMapFrame(f.console, f.state, map);
    EXPECT_EQ(f.pc.screen.pixel(250 + 10, 328), 1);
    EXPECT_EQ(f.pc.screen.pixel(250 + 1, 328), 8);
}

TEST(ReflectionMapTest, MapFrameGolden) {
    CalculatorFixture f;
    spreadDay(f.state);
    // Two steps lead to frame 2, so the picture also holds the circles of frames 0 and 1.
    f.key("Space");
    f.key("Space");
    f.check([&] { expectGolden(f.pc.screen, "reflection_map_frame.png", 0, 0, 640, 350); });
    f.key("Esc");
    showReflectionAreaMap(f.console, f.state);
}

}  // namespace
}  // namespace trelvik::displays_test
