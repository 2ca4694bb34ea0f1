// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The partner's dot measured on a ping. A keyer's letter gaps are not a whole number of dots, so
// the dot is read inside the characters only: from one mark's start to the next one's across an
// element gap is a dot and a mark, two or four dots, whatever the threshold makes of the edges.

#include <cstddef>
#include <span>

namespace trelvik {

struct KeyedMark {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
};

struct MeasuredDot {
    double dotSeconds = 0.0;  // 0: too few steps inside characters to measure
    std::size_t steps = 0;    // mark-to-mark steps it was measured on
};

// The share the measured dot may stand from the told one: a partner keys within this of the
// sked's speed.
inline constexpr double SPEED_SEARCH_SHARE = 0.3;

// The dot of marks (in time order) within SPEED_SEARCH_SHARE of toldDotSeconds.
MeasuredDot measureDot(std::span<const KeyedMark> marks, double toldDotSeconds);

}  // namespace trelvik
