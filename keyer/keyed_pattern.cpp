// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/keyed_pattern.h"

#include "keyer/morse_table.h"

namespace trelvik {

// Lays the text out in one pass, each character placed from the end of the last mark. Leading
// blanks leave no gap, a run of blanks counts as one, and trailing blanks add nothing to the
// length.
KeyedPattern keyedPattern(std::string_view text) {
    KeyedPattern pattern;
    int at = 0;            // where the next mark may start
    bool wordGap = false;  // a blank since the last character
    for (char c : text) {
        if (c == ' ' || c == '\r') {
            wordGap = !pattern.marks.empty();
            continue;
        }
        const int index = morseIndexOf(c);
        if (index == MORSE_NONE) continue;
        if (!pattern.marks.empty()) {
            // After a single dot ending at 1, a blank puts the next character at 1 + 4 = 5.
            at = pattern.lengthDots + (wordGap ? WORD_GAP_DOTS : LETTER_GAP_DOTS);
        }
        wordGap = false;
        for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
            const int length = symbol == '.' ? 1 : 3;
            pattern.marks.push_back({at, length});
            pattern.lengthDots = at + length;
            at += length + ELEMENT_GAP_DOTS;
        }
    }
    return pattern;
}

}  // namespace trelvik
