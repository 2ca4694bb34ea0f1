// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl/sdl_key_map.h"

#include <string>

#include "platform/display/render.h"

namespace trelvik {

namespace {

// Turns SDL key presses and text into KeyEvents by way of key names. A keycode is looked up in the
// tables, or a letter is joined to a modifier prefix, and keyEventForName() fills the event from
// that name. A press that gets no name returns false, and its character is left to the text path,
// which makes one event per code page 437 character. No state is kept between calls.
struct SdlNamedKey {
    SDL_Keycode sym;
    const char* name;
};

constexpr SdlNamedKey NAMED_KEYS[] = {
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},         {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},         {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},         {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},         {SDLK_F10, "F10"},
    {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},
    {SDLK_HOME, "Home"},     {SDLK_END, "End"},
    {SDLK_PAGEUP, "PgUp"},   {SDLK_PAGEDOWN, "PgDn"},
    {SDLK_INSERT, "Insert"}, {SDLK_DELETE, "Delete"},
};

// The keypad's second meaning while Num Lock is off.
constexpr SdlNamedKey KEYPAD_KEYS[] = {
    {SDLK_KP_8, "Up"},     {SDLK_KP_2, "Down"},        {SDLK_KP_4, "Left"}, {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"},   {SDLK_KP_1, "End"},         {SDLK_KP_9, "PgUp"}, {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Insert"}, {SDLK_KP_PERIOD, "Delete"},
};

const char* nameOf(SDL_Keycode sym, Uint16 mod) {
    if (sym == SDLK_TAB) return (mod & KMOD_SHIFT) != 0 ? "ShiftTab" : "Tab";
    for (const SdlNamedKey& key : NAMED_KEYS) {
        if (key.sym == sym) return key.name;
    }
    // With Num Lock on, keypad digits fall through to nullptr and count as text: SDLK_KP_8 is "Up"
    // only while the lock is off.
    if ((mod & KMOD_NUM) == 0) {
        for (const SdlNamedKey& key : KEYPAD_KEYS) {
            if (key.sym == sym) return key.name;
        }
    }
    return nullptr;
}

bool named(const std::string& name, Uint16 mod, KeyEvent& event) {
    if (!keyEventForName(name, (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0, event)) {
        return false;
    }
    // The lookup is told the two lock states only, so Ctrl and Alt reach the flags here.
    event.flags = keyFlagsForSdlMod(mod);
    return true;
}

}  // namespace

std::uint8_t keyFlagsForSdlMod(Uint16 mod) {
    std::uint8_t flags = 0;
    if ((mod & KMOD_CTRL) != 0) flags |= KEY_FLAG_CTRL;
    if ((mod & KMOD_ALT) != 0) flags |= KEY_FLAG_ALT;
    if ((mod & KMOD_NUM) != 0) flags |= KEY_FLAG_NUM_LOCK;
    if ((mod & KMOD_CAPS) != 0) flags |= KEY_FLAG_CAPS_LOCK;
    return flags;
}

bool keyEventForSdlKey(SDL_Keycode sym, Uint16 mod, KeyEvent& event) {
    if (const char* name = nameOf(sym, mod)) return named(name, mod, event);
    // SDL's keycodes for a to z are their ASCII codes, so the cast gives the letter: 99 with Ctrl
    // held becomes "Ctrl+c". Alt is tested first and wins when both are held.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const std::string letter(1, static_cast<char>(sym));
        // Left Alt only: right Alt is AltGr on many layouts and makes text characters.
        if ((mod & KMOD_LALT) != 0) return named("Alt+" + letter, mod, event);
        if ((mod & KMOD_CTRL) != 0) return named("Ctrl+" + letter, mod, event);
    }
    return false;
}

std::vector<KeyEvent> keyEventsForSdlText(std::string_view utf8, Uint16 mod) {
    std::vector<KeyEvent> events;
    for (const char c : utf8ToCp437(utf8)) {
        KeyEvent event;
        if (c == '\0') continue;
        // The text already has its final case, so the locks are passed as off; the flags below
        // still carry their real state.
        keyEventForName(std::string(1, c), false, false, event);
        event.flags = keyFlagsForSdlMod(mod);
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace trelvik
