// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's key table: ncurses key codes and byte sequences to PC key events.
#if __has_include(<ncurses.h>)

#include <ncurses.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/frontend/tty/terminal_key_map.h"

namespace trelvik {
namespace {

// Builds the two-character code of a key without a character: a NUL, then the scan code, so
// ext(59) is NUL and ';'. The NUL comes from the count constructor because a string made from the
// literal "\0" would stop at the NUL and be empty.
std::string ext(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// In the cases below flags is a sum: 32 is in every one, Ctrl adds 4 (36) and Alt adds 8 (40). An
// upper-case letter keeps plain 32, so Shift leaves no trace here. A scanCode of 0 goes with a
// character that came as UTF-8 bytes.
struct Expected {
    std::string code;
    int scanCode;
    int flags;
};

// codes holds ncurses key codes and raw bytes mixed, in the order they arrive; an empty keys means
// the input must give no event at all.
struct InputCase {
    const char* what;
    std::vector<int> codes;
    std::vector<Expected> keys;
};

// The meta forms set bit 7: 'a' | 0x80 is 0xE1, which could also open a UTF-8 sequence, and counts
// as Alt+A only because no continuation byte follows. 0xC3 0xA4 is a complete sequence and gives
// one event, not two.
TEST(TerminalKeyMap, KeysSequencesAndAltForms) {
    // Num Lock counts as on (32): the terminal cannot tell, and the traps need a lock.
    const InputCase cases[] = {
        {"F1 and F10", {KEY_F(1), KEY_F(10)}, {{ext(59), 59, 32}, {ext(68), 68, 32}}},
        {"arrows",
         {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
         {{ext(72), 72, 32}, {ext(80), 80, 32}, {ext(75), 75, 32}, {ext(77), 77, 32}}},
        {"paging",
         {KEY_PPAGE, KEY_NPAGE, KEY_HOME, KEY_END},
         {{ext(73), 73, 32}, {ext(81), 81, 32}, {ext(71), 71, 32}, {ext(79), 79, 32}}},
        {"insert, delete, shift+tab",
         {KEY_IC, KEY_DC, KEY_BTAB},
         {{ext(82), 82, 32}, {ext(83), 83, 32}, {ext(15), 15, 32}}},
        {"enter in its forms",
         {13, 10, KEY_ENTER},
         {{"\r", 28, 32}, {"\r", 28, 32}, {"\r", 28, 32}}},
        {"backspace in its forms",
         {127, 8, KEY_BACKSPACE},
         {{"\b", 14, 32}, {"\b", 14, 32}, {"\b", 14, 32}}},
        {"Esc alone", {27}, {{"\x1b", 1, 32}}},
        {"Esc then a key that is no letter", {27, KEY_F(2)}, {{"\x1b", 1, 32}, {ext(60), 60, 32}}},
        {"Ctrl+R, Ctrl+T (traps 18 and 15)", {18, 20}, {{"\x12", 19, 36}, {"\x14", 20, 36}}},
        {"Alt+X, Esc prefix (trap 22)", {27, 'x'}, {{ext(45), 45, 40}}},
        {"Alt+X, Esc prefix with shift", {27, 'X'}, {{ext(45), 45, 40}}},
        {"Alt+X, meta form", {'x' | 0x80}, {{ext(45), 45, 40}}},
        {"text with upper case", {'a', 'Q', ' '}, {{"a", 30, 32}, {"Q", 16, 32}, {" ", 57, 32}}},
        {"UTF-8 character to code page 437", {0xC3, 0xA4, 'b'}, {{"\x84", 0, 32}, {"b", 48, 32}}},
        {"meta a: a UTF-8 lead alone", {'a' | 0x80}, {{ext(30), 30, 40}}},
        {"unknown key codes are dropped", {KEY_F(20), KEY_SRESET}, {}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<KeyEvent> events = keyEventsForTerminalInput(c.codes);
        // Has to be fatal: the loop indexes c.keys by the number of events and would run past its
        // end if there were more.
        ASSERT_EQ(events.size(), c.keys.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].code, c.keys[i].code) << i;
            EXPECT_EQ(events[i].scanCode, c.keys[i].scanCode) << i;
            EXPECT_EQ(events[i].flags, c.keys[i].flags) << i;
        }
    }
}

TEST(TerminalInput, EscThenXWithinASecondIsAltXAndEscAloneStillComes) {
    // atMillis counts from the start of the case, not from the step before; keys is what this one
    // step must deliver, so an Esc still held back shows as an empty list.
    struct Step {
        int atMillis;
        std::vector<int> codes;  // one burst; empty: a poll that found nothing
        std::vector<std::string> keys;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::string esc = "\x1b";
    const std::string altX = ext(45);
    const Case cases[] = {
        {"Esc, then x after 0.9 s", {{0, {27}, {}}, {500, {}, {}}, {900, {'x'}, {altX}}}},
        {"Esc, then X with shift", {{0, {27}, {}}, {300, {'X'}, {altX}}}},
        {"Esc alone comes when its second is over",
         {{0, {27}, {}}, {999, {}, {}}, {1000, {}, {esc}}}},
        {"Esc, then x too late", {{0, {27}, {}}, {1200, {'x'}, {esc, "x"}}}},
        {"Esc, then another key at once", {{0, {27}, {}}, {100, {'a', 'b'}, {esc, "a", "b"}}}},
        {"Esc, then F1", {{0, {27}, {}}, {100, {KEY_F(1)}, {esc, ext(59)}}}},
        {"Esc twice: the first goes, the second waits",
         {{0, {27}, {}}, {100, {27}, {esc}}, {200, {'x'}, {altX}}}},
        {"Esc and x in one burst as before", {{0, {27, 'x'}, {altX}}}},
        {"text ending in Esc", {{0, {'a', 27}, {"a"}}, {50, {'x'}, {altX}}}},
        {"x alone is a letter", {{0, {'x'}, {"x"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new input for each case, as an Esc left waiting would join the next case's first key.
        TerminalInput input;
        // Time is passed in rather than waited for, so the edge between 999 ms (held) and 1000 ms
        // (delivered) is exact on a machine of any speed.
        const auto start = TerminalInput::Clock::time_point{} + std::chrono::hours(1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.atMillis);
            const std::vector<KeyEvent> events =
                input.take(step.codes, start + std::chrono::milliseconds(step.atMillis));
            std::vector<std::string> keys;
            for (const KeyEvent& event : events) keys.push_back(event.code);
            EXPECT_EQ(keys, step.keys);
            for (const KeyEvent& event : events) {
                // Alt+X put together from two bursts must carry the same flags as from one, 32 +
                // 8.
                if (event.code == altX) {
                    EXPECT_EQ(event.flags, 40) << "Alt+X, trap 22";
                }
            }
        }
    }
}

}  // namespace
}  // namespace trelvik

#endif
