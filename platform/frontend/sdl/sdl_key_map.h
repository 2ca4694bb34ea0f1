// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// SDL key and text events as PC key events. Pure functions, so the table is testable without a
// window.

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/keyboard.h"

namespace trelvik {

// The keyboard-flag byte of an SDL modifier state (Ctrl, Alt, Num Lock, Caps Lock).
std::uint8_t keyFlagsForSdlMod(Uint16 mod);

// A key press that is not plain text: control keys, function and cursor keys, Ctrl+letter,
// Alt+letter. Returns false for keys whose character arrives as a text event instead.
bool keyEventForSdlKey(SDL_Keycode sym, Uint16 mod, KeyEvent& event);

// The characters of a text event, each as a key of its own (code page 437).
std::vector<KeyEvent> keyEventsForSdlText(std::string_view utf8, Uint16 mod);

}  // namespace trelvik
