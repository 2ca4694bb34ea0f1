// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A text as the keyer keys it at MS speed on the AT class, in dots: a mark per element, one
// dot between elements, three between letters and four between words (the letter gap and one
// dot more). A receiver that knows the text can lay this pattern over what it heard.

#include <string_view>
#include <vector>

namespace trelvik {

inline constexpr int ELEMENT_GAP_DOTS = 1;
inline constexpr int LETTER_GAP_DOTS = 3;
inline constexpr int WORD_GAP_DOTS = 4;

struct PatternMark {
    int startDot = 0;  // from the first mark's start
    int lengthDots = 1;
};

struct KeyedPattern {
    std::vector<PatternMark> marks;
    int lengthDots = 0;  // to the end of the last mark
};

// Characters without a table entry are skipped, as the keyer skips them.
KeyedPattern keyedPattern(std::string_view text);

}  // namespace trelvik
