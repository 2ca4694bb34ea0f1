// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/input/mouse.h"

#include <gtest/gtest.h>

namespace trelvik {
namespace {

// A click is latched until a read takes it, so a press and release between two polls is not lost,
// and the next read reports the buttons up.
TEST(Mouse, ClickIsSeenByExactlyOneRead) {
    Mouse mouse;
    mouse.click(100, 60, 1);
    EXPECT_TRUE(mouse.clickPending());
    const MouseReading first = mouse.read();
    EXPECT_EQ(first.buttons, 1);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 60);
    EXPECT_FALSE(mouse.clickPending());
    const MouseReading second = mouse.read();
    EXPECT_EQ(second.buttons, 0);
    EXPECT_EQ(second.x, 100) << "the pointer stays where it was clicked";
}

// clickUnsettled() outlasts clickPending(): the first read delivers the press and ends the pending
// state, and the second, returning 0 buttons, settles the click.
TEST(Mouse, ClickSettlesOnlyOnceTheReleaseIsRead) {
    Mouse mouse;
    mouse.click(100, 60, 1);
    EXPECT_TRUE(mouse.clickUnsettled());
    mouse.read();
    EXPECT_TRUE(mouse.clickUnsettled()) << "the latch is cleared only by a read of the release";
    EXPECT_EQ(mouse.read().buttons, 0);
    EXPECT_FALSE(mouse.clickUnsettled());
}

// setButtons() sets a level that reads do not consume, unlike the one-shot latch of click().
TEST(Mouse, HeldButtonsStayDownUntilReleased) {
    Mouse mouse;
    mouse.moveTo(8, 16);
    mouse.setButtons(2);
    EXPECT_EQ(mouse.read().buttons, 2);
    EXPECT_EQ(mouse.read().buttons, 2);
    mouse.setButtons(0);
    EXPECT_EQ(mouse.read().buttons, 0);
}

TEST(Mouse, ResetHidesAndForgetsAPendingClick) {
    Mouse mouse;
    mouse.show();
    EXPECT_TRUE(mouse.visible());
    mouse.click(5, 5, 1);
    // The click is still unread here, so the 0 read below shows that reset() dropped it.
    mouse.reset();
    EXPECT_FALSE(mouse.visible());
    EXPECT_EQ(mouse.read().buttons, 0);
    mouse.show();
    mouse.hide();
    EXPECT_FALSE(mouse.visible());
}

}  // namespace
}  // namespace trelvik
