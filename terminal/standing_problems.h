// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The problems that last share row 24 of the operating screen: a keying line that keys
// nothing, a rig that does not answer, and a clock off UT while the banner shows the rig. One
// alone stays there; several take turns, each for a few seconds, so none hides another; when
// the last clears the row shows the sked line again.

#include <string>
#include <vector>

namespace trelvik {

inline constexpr double STANDING_PROBLEM_TURN_SECONDS = 4.0;
inline constexpr std::size_t STANDING_PROBLEM_WIDTH = 79;  // row 24 from column 2

struct StandingProblems {
    std::string keyingFailure;  // the keying line's reason, "" while it keys
    std::string rigProblem;     // the rig's, "" while it answers
    std::string clockText;      // the clock check's twelve banner characters
    bool bannerShowsRig = false;
    bool rigPttMayBeOn = false;  // the rig has not confirmed PTT off
};

// The row-24 lines of the problems there are, each STANDING_PROBLEM_WIDTH wide.
std::vector<std::string> standingProblemLines(const StandingProblems& problems);
// The line whose turn it is at `seconds` (any steadily rising count); "" for none.
std::string standingProblemLine(const std::vector<std::string>& lines, double seconds);

}  // namespace trelvik
