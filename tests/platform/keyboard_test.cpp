// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace trelvik {
namespace {

// Key events built from key names are pushed into a Keyboard and come out one of two ways: readKey
// returns their code, or dispatchTraps runs the handler of the trap they match. Which way depends
// on the trap's state: on, stopped (the key is held back for later) or off (the key is read like
// others). Keys without a character of their own have a two-byte code, a zero byte and then the
// scan code. The tests share a set of traps that log their numbers, so order and count can be
// checked.
std::string extendedCode(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// An unknown name is reported as a failure but still returns the event, so a misspelt key in a
// test shows up here first.
KeyEvent named(const std::string& name, bool caps = false, bool num = false) {
    KeyEvent event;
    EXPECT_TRUE(keyEventForName(name, caps, num, event)) << name;
    return event;
}

TEST(KeyEventForName, CodesScanCodesAndFlags) {
    struct Case {
        const char* name;
        // A std::string and not a C string, because extended codes begin with a zero byte.
        std::string code;
        int scan;
        int flags;
    };
    // The scan code names the physical key, so Y and y share 21, and / and ? share 53. Shift sets
    // no flag: it shows only in the code, and ShiftTab differs from Tab by having the extended
    // form of the same scan code 15. Ctrl with a letter gives the letter's place in the alphabet,
    // so Ctrl+R is 18, or \x12.
    const std::vector<Case> cases = {
        {"Enter", "\r", 28, 0},
        {"Esc", "\x1b", 1, 0},
        {"Tab", "\t", 15, 0},
        {"Backspace", "\b", 14, 0},
        {"Space", " ", 57, 0},
        {"ShiftTab", extendedCode(15), 15, 0},
        {"F1", extendedCode(59), 59, 0},
        {"F10", extendedCode(68), 68, 0},
        {"Up", extendedCode(72), 72, 0},
        {"Down", extendedCode(80), 80, 0},
        {"Left", extendedCode(75), 75, 0},
        {"Right", extendedCode(77), 77, 0},
        {"Home", extendedCode(71), 71, 0},
        {"End", extendedCode(79), 79, 0},
        {"PgUp", extendedCode(73), 73, 0},
        {"PgDn", extendedCode(81), 81, 0},
        {"Insert", extendedCode(82), 82, 0},
        {"Delete", extendedCode(83), 83, 0},
        {"Alt+X", extendedCode(45), 45, KEY_FLAG_ALT},
        {"Ctrl+R", "\x12", 19, KEY_FLAG_CTRL},
        {"Ctrl+T", "\x14", 20, KEY_FLAG_CTRL},
        {"Y", "Y", 21, 0},
        {"y", "y", 21, 0},
        {"1", "1", 2, 0},
        {"-", "-", 12, 0},
        {"/", "/", 53, 0},
        {"?", "?", 53, 0},
    };
    for (const Case& c : cases) {
        const KeyEvent event = named(c.name);
        EXPECT_EQ(event.code, c.code) << c.name;
        EXPECT_EQ(event.scanCode, c.scan) << c.name;
        EXPECT_EQ(event.flags, c.flags) << c.name;
    }
}

TEST(KeyEventForName, LockStatesAddFlagsAndUnknownNamesFail) {
    // Ctrl is 4, Alt 8, Num Lock 32 and Caps Lock 64. They add up to one value, which a defined
    // trap has to match.
    EXPECT_EQ(named("Ctrl+T", true, false).flags, 4 + 64);
    EXPECT_EQ(named("Ctrl+T", false, true).flags, 4 + 32);
    EXPECT_EQ(named("Alt+X", true, true).flags, 8 + 32 + 64);
    KeyEvent event;
    // A name has to match as a whole: a known key with something after it fails, and so do a bare
    // prefix and two characters together.
    for (const char* bad : {"", "F11", "Ctrl+", "Alt+XY", "Enterr", "ab"}) {
        EXPECT_FALSE(keyEventForName(bad, false, false, event)) << bad;
    }
}

TEST(Keyboard, ReadKeyServesQueueInOrderThenEmpty) {
    Keyboard keyboard;
    keyboard.push(named("a"));
    keyboard.push(named("F3"));
    keyboard.push(named("Enter"));
    EXPECT_EQ(keyboard.readKey(), "a");
    // F3 is scan code 61, two after F1's 59. It is read like any other key because no trap has
    // been turned on in this keyboard.
    EXPECT_EQ(keyboard.readKey(), extendedCode(61));
    EXPECT_EQ(keyboard.readKey(), "\r");
    EXPECT_EQ(keyboard.readKey(), "");
    keyboard.push(named("b"));
    keyboard.flush();
    EXPECT_EQ(keyboard.readKey(), "");
}

TEST(Keyboard, PeekKeyShowsWhatReadKeyWouldTakeAndLeavesIt) {
    Keyboard keyboard;
    EXPECT_EQ(keyboard.peekKey(), "");
    // Flags 8 and scan code 45 are Alt+X with both locks off, the very event pushed below.
    keyboard.defineKeyTrap(21, 8, 45);
    keyboard.keyTrapStop(21);
    keyboard.push(named("Alt+X"));
    keyboard.push(named("l"));
    EXPECT_EQ(keyboard.peekKey(), "l") << "a stopped trap's key is not the reader's";
    EXPECT_EQ(keyboard.peekKey(), "l");
    EXPECT_EQ(keyboard.readKey(), "l");
    EXPECT_EQ(keyboard.peekKey(), "");
}

// The program's own traps: Ctrl+T and Ctrl+R only with a lock on, Alt+X in every state.
void defineTraps(Keyboard& keyboard, std::vector<int>& fired) {
    // Ctrl is 4, so these are Ctrl with Num Lock, with Caps Lock and with both. Plain 4 is left
    // out, which is why Ctrl+T without a lock reaches the reader.
    const int flags[] = {36, 68, 100};
    for (int i = 0; i < 3; ++i) {
        // Scan code 20 is T and 19 is R, so traps 15 to 17 serve Ctrl+T and 18 to 20 serve Ctrl+R,
        // each in the order of the flags above.
        keyboard.defineKeyTrap(15 + i, static_cast<std::uint8_t>(flags[i]), 20);
        keyboard.defineKeyTrap(18 + i, static_cast<std::uint8_t>(flags[i]), 19);
    }
    // Here plain Alt is included, and the four values cover every mix of the two locks: 8, 8+32,
    // 8+64 and 8+32+64.
    const int altFlags[] = {8, 40, 72, 104};
    for (int i = 0; i < 4; ++i)
        keyboard.defineKeyTrap(21 + i, static_cast<std::uint8_t>(altFlags[i]), 45);
    for (int number = 1; number <= Keyboard::TRAP_COUNT; ++number) {
        // The number is copied into each handler, but the list is held by reference and has to
        // outlive any dispatch.
        keyboard.onKeyTrap(number, [&fired, number] { fired.push_back(number); });
        keyboard.keyTrapOn(number);
    }
}

TEST(KeyTraps, CtrlTWithBothLocksOffIsNotTrapped) {
    Keyboard keyboard;
    std::vector<int> fired;
    defineTraps(keyboard, fired);
    keyboard.push(named("Ctrl+T"));
    keyboard.dispatchTraps();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(keyboard.readKey(), "\x14");

    keyboard.push(named("Ctrl+T", false, true));
    keyboard.push(named("Ctrl+R", true, false));
    keyboard.push(named("Ctrl+T", true, true));
    keyboard.dispatchTraps();
    // Handlers run in the order the keys came, not by trap number: flags 36 give 15, 68 with R
    // gives 19, and 100 gives 17.
    EXPECT_EQ(fired, (std::vector<int>{15, 19, 17}));
    EXPECT_EQ(keyboard.readKey(), "");
}

TEST(KeyTraps, AltXIsTrappedInEveryLockState) {
    struct Case {
        bool caps;
        bool num;
        int trap;
    };
    for (const Case& c : {Case{false, false, 21}, Case{false, true, 22}, Case{true, false, 23},
                          Case{true, true, 24}}) {
        Keyboard keyboard;
        std::vector<int> fired;
        defineTraps(keyboard, fired);
        keyboard.push(named("Alt+X", c.caps, c.num));
        // Read before any dispatch, to show that readKey passes over a key with an active trap and
        // leaves it for dispatchTraps.
        EXPECT_EQ(keyboard.readKey(), "") << "a trapped key is not seen by readKey";
        keyboard.dispatchTraps();
        EXPECT_EQ(fired, std::vector<int>{c.trap});
    }
}

TEST(KeyTraps, FunctionKeysTrapWhateverTheFlags) {
    Keyboard keyboard;
    std::vector<int> fired;
    defineTraps(keyboard, fired);
    keyboard.push(named("F1"));
    // Both locks are on, yet trap 10 fires: function key traps ignore the flags, unlike those made
    // with defineKeyTrap.
    keyboard.push(named("F10", true, true));
    keyboard.dispatchTraps();
    EXPECT_EQ(fired, (std::vector<int>{1, 10}));
    keyboard.keyTrapOff(2);
    keyboard.push(named("F2"));
    keyboard.dispatchTraps();
    EXPECT_EQ(keyboard.readKey(), extendedCode(60)) << "a key whose trap is off is read";
}

TEST(KeyTraps, StoppedTrapKeepsItsKeyUntilTurnedOn) {
    Keyboard keyboard;
    std::vector<int> fired;
    defineTraps(keyboard, fired);
    keyboard.keyTrapStop(21);
    // The trap being stopped, dispatch must neither run the handler nor drop the key.
    keyboard.push(named("Alt+X"));
    keyboard.push(named("z"));
    keyboard.dispatchTraps();
    EXPECT_TRUE(fired.empty());
    keyboard.flush();
    EXPECT_EQ(keyboard.readKey(), "") << "flush drops typed keys, the stopped trap keeps its own";
    EXPECT_EQ(keyboard.trapState(21), TrapState::STOPPED);
    keyboard.keyTrapOn(21);
    keyboard.dispatchTraps();
    EXPECT_EQ(fired, std::vector<int>{21});
    keyboard.dispatchTraps();
    EXPECT_EQ(fired.size(), 1u) << "served once";
}

TEST(KeyTraps, ServingATrapDirectlyRunsItsHandlerInEveryState) {
    Keyboard keyboard;
    std::vector<int> fired;
    defineTraps(keyboard, fired);
    KeyEvent altX;
    ASSERT_TRUE(keyEventForName("Alt+X", false, false, altX));
    // ON comes first because defineTraps left the trap that way, so only the other two states have
    // to be set.
    for (const TrapState state : {TrapState::ON, TrapState::STOPPED, TrapState::OFF}) {
        if (state == TrapState::STOPPED) keyboard.keyTrapStop(21);
        if (state == TrapState::OFF) keyboard.keyTrapOff(21);
        fired.clear();
        EXPECT_TRUE(keyboard.serveTrapOf(altX));
        EXPECT_EQ(fired, std::vector<int>{21});
    }
    EXPECT_TRUE(keyboard.empty()) << "nothing is queued";
    EXPECT_FALSE(keyboard.serveTrapOf(named("z"))) << "no trap";
    Keyboard bare;
    // This keyboard has neither a definition nor a handler for Alt+X, so there is nothing to run
    // and the result is false.
    EXPECT_FALSE(bare.serveTrapOf(altX)) << "no handler";
    // Not from inside a running handler: the end of run is not started twice.
    int inner = 0;
    // The inner call adds 1 if it is refused and 10 if it is served, so the final 1 means it was
    // tried once and refused.
    bare.onKeyTrap(1, [&] { inner += bare.serveTrapOf(named("F1")) ? 10 : 1; });
    EXPECT_TRUE(bare.serveTrapOf(named("F1")));
    EXPECT_EQ(inner, 1);
}

TEST(KeyTraps, ThrowingHandlerRemovesItsKeyAndLeavesTheRest) {
    Keyboard keyboard;
    keyboard.defineKeyTrap(21, 8, 45);
    keyboard.onKeyTrap(21, [] { throw std::runtime_error("end of run"); });
    keyboard.keyTrapOn(21);
    int nested = 0;
    keyboard.onKeyTrap(1, [&] {
        ++nested;
        // The second F1 is still queued when this runs for the first time, and it is left to the
        // outer dispatch.
        keyboard.dispatchTraps();  // a handler's own steps do not re-enter dispatch
    });
    keyboard.keyTrapOn(1);
    keyboard.push(named("F1"));
    keyboard.push(named("F1"));
    keyboard.push(named("Alt+X"));
    keyboard.push(named("q"));
    EXPECT_THROW(keyboard.dispatchTraps(), std::runtime_error);
    // Both F1 keys stood before Alt+X in the queue, so they were served before the throw.
    EXPECT_EQ(nested, 2);
    // The key whose handler threw is gone, or the next dispatch would throw again, while q behind
    // it is still there to be read.
    EXPECT_EQ(keyboard.readKey(), "q");
    keyboard.push(named("F1"));
    keyboard.dispatchTraps();  // dispatch works again after the throw
    EXPECT_EQ(nested, 3);
}

}  // namespace
}  // namespace trelvik
