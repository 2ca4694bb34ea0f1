// SPDX-License-Identifier: GPL-3.0-or-later
// The window's key table: SDL key events to PC key codes and keyboard-flag bytes.
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <string>

#include "platform/frontend/sdl/sdl_key_map.h"

namespace trelvik {
namespace {

// Checks the translation of SDL input into PC keys from two sides: key events through
// keyEventForSdlKey and typed text through keyEventsForSdlText. ext builds the expected code of an
// extended key, a zero byte followed by the scan code, for use in the table of cases. Keys that
// type a character must be refused by the first function, because they arrive again as text and
// would count twice.
std::string ext(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// One key press and the three values expected from it. In flags Ctrl counts 4, Alt 8, Num Lock 32
// and Caps Lock 64, so Ctrl with both locks is 100.
struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    std::string code;
    int scanCode;
    int flags;
};

TEST(SdlKeyMap, ControlFunctionAndCursorKeys) {
    const KeyCase cases[] = {
        {SDLK_F1, KMOD_NONE, ext(59), 59, 0},
        {SDLK_F10, KMOD_NONE, ext(68), 68, 0},
        {SDLK_UP, KMOD_NONE, ext(72), 72, 0},
        {SDLK_DOWN, KMOD_NUM, ext(80), 80, 32},
        {SDLK_LEFT, KMOD_NONE, ext(75), 75, 0},
        {SDLK_RIGHT, KMOD_NONE, ext(77), 77, 0},
        {SDLK_HOME, KMOD_NONE, ext(71), 71, 0},
        {SDLK_END, KMOD_NONE, ext(79), 79, 0},
        {SDLK_PAGEUP, KMOD_NONE, ext(73), 73, 0},
        {SDLK_PAGEDOWN, KMOD_NONE, ext(81), 81, 0},
        {SDLK_INSERT, KMOD_NONE, ext(82), 82, 0},
        {SDLK_DELETE, KMOD_NONE, ext(83), 83, 0},
        {SDLK_TAB, KMOD_LSHIFT, ext(15), 15, 0},
        {SDLK_TAB, KMOD_NONE, "\t", 15, 0},
        {SDLK_ESCAPE, KMOD_NONE, "\x1b", 1, 0},
        {SDLK_RETURN, KMOD_NONE, "\r", 28, 0},
        {SDLK_KP_ENTER, KMOD_NONE, "\r", 28, 0},
        {SDLK_BACKSPACE, KMOD_NONE, "\b", 14, 0},
        // The keypad moves the cursor while Num Lock is off.
        {SDLK_KP_8, KMOD_NONE, ext(72), 72, 0},
        {SDLK_KP_3, KMOD_NONE, ext(81), 81, 0},
        // Ctrl+R, Ctrl+T with the lock states the traps look at.
        {SDLK_r, KMOD_LCTRL | KMOD_NUM, "\x12", 19, 36},
        {SDLK_t, KMOD_RCTRL | KMOD_CAPS, "\x14", 20, 68},
        {SDLK_t, KMOD_LCTRL | KMOD_CAPS | KMOD_NUM, "\x14", 20, 100},
        {SDLK_t, KMOD_LCTRL, "\x14", 20, 4},
        // Alt+X in every lock state.
        {SDLK_x, KMOD_LALT, ext(45), 45, 8},
        {SDLK_x, KMOD_LALT | KMOD_NUM, ext(45), 45, 40},
        {SDLK_x, KMOD_LALT | KMOD_CAPS | KMOD_NUM, ext(45), 45, 104},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym) + std::string(" mod ") + std::to_string(c.mod));
        // A fresh event for each case, so no field can pass with a value left from the case
        // before.
        KeyEvent event;
        ASSERT_TRUE(keyEventForSdlKey(c.sym, c.mod, event));
        EXPECT_EQ(event.code, c.code);
        EXPECT_EQ(event.scanCode, c.scanCode);
        EXPECT_EQ(event.flags, c.flags);
    }
}

TEST(SdlKeyMap, TextKeysComeAsTextEvents) {
    // Their characters (with shift and the layout) arrive as text; the key itself gives none.
    for (const auto& [sym, mod] : {std::pair<SDL_Keycode, Uint16>{SDLK_a, KMOD_NONE},
                                   {SDLK_a, KMOD_LSHIFT},
                                   {SDLK_SPACE, KMOD_NONE},
                                   {SDLK_KP_8, KMOD_NUM},
                                   {SDLK_q, KMOD_RALT},
                                   {SDLK_LSHIFT, KMOD_LSHIFT}}) {
        // Keypad 8 is refused here because Num Lock makes it a digit; without Num Lock the table
        // above expects cursor up.
        KeyEvent event;
        EXPECT_FALSE(keyEventForSdlKey(sym, mod, event)) << SDL_GetKeyName(sym);
    }
}

TEST(SdlKeyMap, TextBecomesCodePage437Keys) {
    // Four bytes give three keys, as the umlaut takes two in UTF-8 and one in code page 437. Shift
    // adds nothing to the flags, leaving 64 for Caps Lock.
    const auto events = keyEventsForSdlText("A\xc3\xa4 ", KMOD_SHIFT | KMOD_CAPS);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, "A");
    EXPECT_EQ(events[0].scanCode, 30);
    EXPECT_EQ(events[0].flags, 64);
    EXPECT_EQ(events[1].code, "\x84");  // a umlaut
    EXPECT_EQ(events[2].code, " ");
    EXPECT_EQ(events[2].scanCode, 57);
}

}  // namespace
}  // namespace trelvik

#endif
