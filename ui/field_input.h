// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one-line field editor every form uses: overwrite typing with a block cursor, cursor
// keys, Delete and Backspace, a character filter by mode, automatic date separators, and the
// long field (up to 90 characters through a 30-character window) of the sked editor.

#include <cstdint>
#include <string>

namespace trelvik {

class Console;

inline constexpr std::int16_t INPUT_ANY_TEXT = 0;
inline constexpr std::int16_t INPUT_DATE = 1;  // "DD-MM-YYYY"
inline constexpr std::int16_t INPUT_DIGITS = 2;
inline constexpr std::int16_t INPUT_NUMERIC = 3;    // "-", ".", "/", digits
inline constexpr std::int16_t INPUT_DATE_TIME = 4;  // "DD-MM.…"

inline constexpr std::int16_t LONG_FIELD_START_COLUMN = 50;
inline constexpr int LONG_FIELD_MAX_LENGTH = 90;

inline constexpr std::int16_t INPUT_EXIT_ENTER = 0;
inline constexpr std::int16_t INPUT_EXIT_TAB = 1;
inline constexpr std::int16_t INPUT_EXIT_SHIFT_TAB = -1;

// One shared parameter and result block: callers set the parameters before each call.
struct FieldInput {
    std::int16_t inputRow = 1;
    std::int16_t inputStartColumn = 1;  // 50 selects the long field
    std::int16_t inputEndColumn = 2;    // the field is complete when the cursor gets here
    std::int16_t inputMode = INPUT_ANY_TEXT;
    std::string inputDefault;  // kept from the previous caller unless set
    bool escapeAllowed = false;
    std::string inputResult;                    // output
    std::int16_t inputExit = INPUT_EXIT_ENTER;  // output
    bool inputEscaped = false;                  // output; callers clear it
};

// Edits the field in place until it is left (Enter, Tab, Shift+Tab, Escape when allowed, or
// completion), then sets inputResult, inputExit and, for Escape, inputEscaped.
void editField(Console& console, FieldInput& input);

}  // namespace trelvik
