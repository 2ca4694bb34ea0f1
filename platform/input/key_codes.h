// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PC keyboard's codes as readKey returns them: a plain key is its character, an extended
// key "\0" followed by its scan code.

namespace trelvik {

inline constexpr char KEY_BACKSPACE = 8;
inline constexpr char KEY_TAB = 9;
inline constexpr char KEY_ENTER = 13;
inline constexpr char KEY_ESCAPE = 27;

inline constexpr char SCAN_SHIFT_TAB = 15;
inline constexpr char SCAN_F1 = 59;
inline constexpr char SCAN_HOME = 71;
inline constexpr char SCAN_UP = 72;
inline constexpr char SCAN_PGUP = 73;
inline constexpr char SCAN_LEFT = 75;
inline constexpr char SCAN_RIGHT = 77;
inline constexpr char SCAN_END = 79;
inline constexpr char SCAN_DOWN = 80;
inline constexpr char SCAN_PGDN = 81;
inline constexpr char SCAN_INSERT = 82;
inline constexpr char SCAN_DELETE = 83;

}  // namespace trelvik
