// SPDX-License-Identifier: GPL-3.0-or-later
// The ZHR history chart: the log scale, bars beyond the frame, bars of no height.

#include <gtest/gtest.h>

#include <cmath>

#include "displays/zhr_history.h"
#include "peak_calculator_fixture.h"

namespace trelvik {
namespace {

using peaks_test::PeakSession;
using peaks_test::pixelsOfColour;

TEST(ZhrHistory, LogScalePlacesTheDecades) {
    EXPECT_DOUBLE_EQ(zhrHistoryY(1), 300.0);
    EXPECT_NEAR(zhrHistoryY(10), 206.7, 0.05);
    EXPECT_NEAR(zhrHistoryY(100), 113.5, 0.05);
    EXPECT_NEAR(zhrHistoryY(1000), 20.2, 0.05);
    EXPECT_NEAR(zhrHistoryY(3000), -24.3, 0.05);
}

// The columns of bar j, inside its edges.
int barLeft(int j) {
    return static_cast<int>(std::lround(60 + 17.333 * j)) + 1;
}
int barRight(int j) {
    return static_cast<int>(std::lround(66 + 17.333 * j)) - 1;
}

// The front end of the terminal, which shows pictures in blocks.
class BlockFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "blocks"; }
    bool picturesInBlocks() const override { return picturesInBlocks_; }
    bool picturesInBlocks_ = false;
};

TEST(ZhrHistory, InBlocksOnlyTheDecadeLinesAreDrawnSoTheBarsShow) {
    // The grid's colour 1 at the left of the frame, on the lines of 20 and of 100.
    const int x = 45;
    const int line20 = static_cast<int>(std::lround(zhrHistoryY(20)));
    const int line100 = static_cast<int>(std::lround(zhrHistoryY(100)));
    for (const bool inBlocks : {false, true}) {
        SCOPED_TRACE(inBlocks);
        SimulatedClock clock(0);
        BlockFrontEnd frontEnd;
        frontEnd.picturesInBlocks_ = inBlocks;
        Pc pc(clock, frontEnd);
        Console console(pc);
        ZhrHistoryRow history{};
        history.fill(1);
        drawZhrHistory(console, "Perseids", history);
        EXPECT_EQ(pc.screen.pixel(x, line100), 1);
        EXPECT_EQ(pc.screen.pixel(x, line20), inBlocks ? 0 : 1);
    }
}

TEST(ZhrHistory, BarsAboveAThousandLeaveTheFrameAndOnesDrawNothing) {
    PeakSession s("2026-01-01T00:00:00", "snap chart\nkey Space\n");
    ZhrHistoryRow history{};
    history.fill(1);
    history[0] = 3000;  // 1980: beyond the frame's top, clipped by the screen
    history[5] = 1000;
    history[10] = 100;
    history[20] = 2;
    history[30] = 150;
    ASSERT_TRUE(s.run([&] { showZhrHistory(s.console, "Perseids", history); }));
    const Screen& screen = s.pc.screen;
    // 3000: green up to the screen's top, through the title box.
    EXPECT_EQ(pixelsOfColour(screen, barLeft(0), 0, barRight(0), 299, 2),
              (barRight(0) - barLeft(0) + 1) * 300);
    // 1000 reaches the frame's top, 100 stops at its line.
    EXPECT_EQ(screen.pixel(barLeft(5), 21), 2);
    EXPECT_EQ(screen.pixel(barLeft(10), 114), 2);
    EXPECT_NE(screen.pixel(barLeft(10), 112), 2);
    EXPECT_EQ(screen.pixel(barLeft(20), 273), 2);
    EXPECT_NE(screen.pixel(barLeft(20), 270), 2);
    // The years of 1: nothing above the axis line.
    for (int j : {1, 2, 15, 29}) {
        EXPECT_EQ(pixelsOfColour(screen, barLeft(j), 21, barRight(j), 299, 2), 0) << j;
    }
    // A tick under every bar.
    for (int j = 0; j < 31; ++j) {
        const int x = static_cast<int>(std::lround(63 + 17.333 * j));
        EXPECT_EQ(screen.pixel(x, 306), 14) << j;
    }
    EXPECT_EQ(screen.paletteEntry(0), 49);
    EXPECT_EQ(s.snapText("chart", 24, 35, 8), "Perseids");
    EXPECT_EQ(s.snapText("chart", 23, 7, 4), "1980");
    peaks_test::expectGoldenScreen(screen, "zhr_history.png");
}

TEST(ZhrHistory, MouseButtonAlsoEndsTheWait) {
    PeakSession s("2026-01-01T00:00:00", "click 10 10\n");
    ZhrHistoryRow history{};
    history.fill(1);
    ASSERT_TRUE(s.run([&] { showZhrHistory(s.console, "Ursids", history); }));
    // Left on the click, before the script's end was reached.
    EXPECT_FALSE(s.frontEnd.endRequested());
}

}  // namespace
}  // namespace trelvik
