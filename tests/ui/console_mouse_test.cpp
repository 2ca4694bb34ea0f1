// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "ui/console.h"

namespace trelvik {
namespace {

struct QuietFrontEnd : FrontEnd {
    std::string name() const override { return "quiet"; }
};

// Tests set the simulated mouse and then poll by hand, so no time passes on the clock and every
// report comes from exactly one poll.
class ConsoleMouse : public ::testing::Test {
  protected:
    SimulatedClock clock{0};
    QuietFrontEnd frontEnd;
    Pc pc{clock, frontEnd};
    Console console{pc};
};

// The left button is latched: the poll that first sees it down reports 1, and the following ones
// give 0 until a poll has seen it released.
TEST_F(ConsoleMouse, HeldLeftButtonReportsOneClick) {
    pc.mouse.moveTo(100, 50);
    pc.mouse.setButtons(1);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseButton, 1);
    for (int poll = 0; poll < 5; ++poll) {
        console.pollMouseText();
        EXPECT_EQ(console.mouse.mouseButton, 0);
    }
    pc.mouse.setButtons(0);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseButton, 0);
    pc.mouse.setButtons(1);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseButton, 1);  // a new press after letting go
}

// Values 2 and 3 have no latch, so callers that act on them get a report at every poll for as long
// as they are held.
TEST_F(ConsoleMouse, HeldRightOrBothButtonsReportAtEveryPoll) {
    for (int buttons : {2, 3}) {
        pc.mouse.setButtons(buttons);
        for (int poll = 0; poll < 4; ++poll) {
            console.pollMouseVga();
            EXPECT_EQ(console.mouse.mouseButton, buttons);
        }
        pc.mouse.setButtons(0);
        // Lets the console see the release before the next button value is tried.
        console.pollMouseVga();
    }
}

// Cells count from 1: pixel 100 / 8 = 12 gives column 13 and 50 / 8 = 6 gives row 7. Later, 300
// and 150 give column 38 and row 19.
TEST_F(ConsoleMouse, PositionOnlyChangesWithAReportedPress) {
    pc.mouse.moveTo(100, 50);  // text cells of 8x8: column 13, row 7
    pc.mouse.setButtons(1);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseColumn, 13);
    EXPECT_EQ(console.mouse.mouseRow, 7);
    pc.mouse.moveTo(300, 150);  // held and moving: not reported, position kept
    console.pollMouseText();
    pc.mouse.setButtons(0);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseColumn, 13);
    EXPECT_EQ(console.mouse.mouseRow, 7);
    pc.mouse.setButtons(1);  // the next press takes the new cell
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseColumn, 38);
    EXPECT_EQ(console.mouse.mouseRow, 19);
}

// Pixel row 27 tells the two cell heights apart: 27 / 14 = 1 gives row 2, while 27 / 8 = 3 gives
// row 4. The same press is reported once by each kind of poll.
TEST_F(ConsoleMouse, VgaCellsAreFourteenPixelsHighAndLatchesAreSeparate) {
    pc.mouse.moveTo(7, 27);  // last pixel of column 1; row 2 in 8x14 cells, row 4 in 8x8
    pc.mouse.setButtons(1);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseRow, 4);
    console.pollMouseVga();  // its own latch is still clear: reported
    EXPECT_EQ(console.mouse.mouseButton, 1);
    EXPECT_EQ(console.mouse.mouseColumn, 1);
    EXPECT_EQ(console.mouse.mouseRow, 2);
    console.pollMouseText();
    EXPECT_EQ(console.mouse.mouseButton, 0);
}

TEST_F(ConsoleMouse, WaitKeyOrClickUpperCasesKeysAndGivesBlankForAButton) {
    pc.keyboard.push(KeyEvent{"y", 21, 0});
    EXPECT_EQ(console.waitKeyOrClick(), "Y");
    pc.mouse.setButtons(2);
    EXPECT_EQ(console.waitKeyOrClick(), " ");
    // A right button left down would go on reporting, so it is released before the next key is
    // tried.
    pc.mouse.setButtons(0);
    // F1 as an extended key, a NUL and a code. Upper-casing must leave both characters alone.
    pc.keyboard.push(KeyEvent{std::string("\0;", 2), 59, 0});
    EXPECT_EQ(console.waitKeyOrClick(), std::string("\0;", 2));
}

// Ctrl+T is trapped only together with Num Lock, Caps Lock or both. Without them it has to stay in
// the buffer as an ordinary key.
TEST(ProgramKeyTraps, CtrlTWithLocksOffIsNotTrapped) {
    Keyboard keyboard;
    defineProgramKeyTraps(keyboard);
    int fired = 0;
    // Relies on the trap numbers running without a break from the first Ctrl+T trap to the fourth
    // Alt+X trap.
    for (int trap = TRAP_CTRL_T_FIRST; trap <= TRAP_ALT_X_FIRST + 3; ++trap) {
        keyboard.onKeyTrap(trap, [&fired] { ++fired; });
        keyboard.keyTrapOn(trap);
    }
    keyboard.push(KeyEvent{"\x14", 20, KEY_FLAG_CTRL});
    keyboard.dispatchTraps();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(keyboard.readKey(), "\x14");
    const std::uint8_t lockStates[] = {KEY_FLAG_NUM_LOCK, KEY_FLAG_CAPS_LOCK,
                                       KEY_FLAG_NUM_LOCK | KEY_FLAG_CAPS_LOCK};
    for (std::uint8_t locks : lockStates) {
        keyboard.push(KeyEvent{"\x14", 20, static_cast<std::uint8_t>(KEY_FLAG_CTRL | locks)});
        keyboard.push(KeyEvent{"\x12", 19, static_cast<std::uint8_t>(KEY_FLAG_CTRL | locks)});
        keyboard.push(
            KeyEvent{std::string("\0-", 2), 45, static_cast<std::uint8_t>(KEY_FLAG_ALT | locks)});
    }
    keyboard.push(KeyEvent{std::string("\0-", 2), 45, KEY_FLAG_ALT});
    keyboard.dispatchTraps();
    // Three lock states with three keys each make nine, and Alt+X without locks is the tenth.
    EXPECT_EQ(fired, 10);
    // A trapped key is used up and must not be read a second time.
    EXPECT_EQ(keyboard.readKey(), "");
}

}  // namespace
}  // namespace trelvik
