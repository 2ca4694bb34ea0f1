// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/dot_measure.h"

#include <cmath>
#include <vector>

namespace trelvik {

namespace {
// A mark longer than this many dots is a dash; a space shorter than this an element gap. Both
// hold from 30 % slow to 30 % fast (dots 0.7-1.3, dashes from 2.1; element gaps up to 1.3,
// letter gaps from 1.75).
constexpr double DASH_OVER_DOTS = 1.7;
constexpr double ELEMENT_GAP_BELOW_DOTS = 1.5;
// Steps further than this share from the estimate are noise and left out of the next round.
constexpr double OUTLIER_SHARE = 0.2;
constexpr int ROUNDS = 3;
// Fewer steps than this leave the speed unmeasured.
constexpr std::size_t FEWEST_STEPS = 4;

struct Step {
    double seconds = 0.0;
    double dots = 0.0;  // 2 after a dot, 4 after a dash
};
}  // namespace

MeasuredDot measureDot(std::span<const KeyedMark> marks, double toldDotSeconds) {
    MeasuredDot out;
    if (toldDotSeconds <= 0.0 || marks.size() < 2) return out;
    double dot = toldDotSeconds;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<Step> steps;
        for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
            const double gap = marks[i + 1].startSeconds - marks[i].endSeconds;
            if (gap >= ELEMENT_GAP_BELOW_DOTS * dot || gap <= 0.0) continue;
            const double mark = marks[i].endSeconds - marks[i].startSeconds;
            const double step = marks[i + 1].startSeconds - marks[i].startSeconds;
            const double dots = mark > DASH_OVER_DOTS * dot ? 4.0 : 2.0;
            if (round > 0 && std::abs(step / dots - dot) > OUTLIER_SHARE * dot) continue;
            steps.push_back({step, dots});
        }
        if (steps.size() < FEWEST_STEPS) return {};
        // Least squares of step = dots x dot.
        double sumProducts = 0.0, sumSquares = 0.0;
        for (const Step& s : steps) {
            sumProducts += s.seconds * s.dots;
            sumSquares += s.dots * s.dots;
        }
        dot = sumProducts / sumSquares;
        out.steps = steps.size();
    }
    if (std::abs(dot / toldDotSeconds - 1.0) > SPEED_SEARCH_SHARE) return {};
    out.dotSeconds = dot;
    return out;
}

}  // namespace trelvik
