// SPDX-License-Identifier: GPL-3.0-or-later
// A front end's pacing: at most one picture per interval, a change held back ends the wait for
// input when it is due (else a quick second key would show only a second later).
#include "platform/display/draw_pacing.h"

#include <gtest/gtest.h>

namespace trelvik {
namespace {

TEST(DrawPacing, AChangeHeldBackEndsTheWaitWhenItIsDue) {
    using namespace std::chrono;
    DrawPacing pacing;
    const DrawPacing::Clock::time_point start{seconds(100)};
    const std::int64_t interval = duration_cast<microseconds>(DrawPacing::INTERVAL).count();
    EXPECT_EQ(pacing.waitMicros(1000000, start), 1000000) << "nothing held";
    EXPECT_TRUE(pacing.drawNow(start)) << "the first picture at once";
    EXPECT_EQ(pacing.waitMicros(1000000, start), 1000000) << "drawn: nothing held";
    EXPECT_FALSE(pacing.drawNow(start + milliseconds(5)));
    EXPECT_EQ(pacing.waitMicros(1000000, start + milliseconds(5)), interval - 5000 + 1);
    EXPECT_EQ(pacing.waitMicros(3000, start + milliseconds(5)), 3000) << "a shorter wait stays";
    EXPECT_EQ(pacing.waitMicros(1000000, start + seconds(1)), 0) << "already due";
    EXPECT_TRUE(pacing.drawNow(start + DrawPacing::INTERVAL));
    EXPECT_EQ(pacing.waitMicros(1000000, start + DrawPacing::INTERVAL), 1000000);
    EXPECT_TRUE(pacing.drawNow(start + DrawPacing::INTERVAL + milliseconds(1), true)) << "forced";
    // A held change that shows nothing new is let go: the wait is whole again.
    EXPECT_FALSE(pacing.drawNow(start + DrawPacing::INTERVAL + milliseconds(2)));
    EXPECT_TRUE(pacing.holding());
    pacing.letGo();
    EXPECT_EQ(pacing.waitMicros(1000000, start + DrawPacing::INTERVAL + milliseconds(2)), 1000000);
}

}  // namespace
}  // namespace trelvik
