// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/standing_problems.h"

#include <cmath>

#include "platform/pc/pc.h"
#include "platform/rig/rig.h"
#include "platform/time/clock_sync.h"
#include "terminal/keying_problem.h"
#include "terminal/operating_terminal.h"
#include "terminal/rig_display.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// How often the problems are looked at between the times the screen is drawn.
constexpr float STANDING_CHECK_SECONDS = 0.25f;

// Pads or cuts to exactly the row's width, so a short line printed over a longer one leaves none
// of its tail behind.
std::string fittedTo(std::string text) {
    text.resize(STANDING_PROBLEM_WIDTH, ' ');
    return text;
}

// Takes off blanks at both ends only. A text of nothing but blanks gives an empty string, and past
// that test the search from the end must find a character.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The order here is the order in which the lines take turns: keying line, rig, clock.
std::vector<std::string> standingProblemLines(const StandingProblems& problems) {
    std::vector<std::string> lines;
    if (!problems.keyingFailure.empty()) {
        lines.push_back(
            fittedTo(keyingProblemText(problems.keyingFailure, STANDING_PROBLEM_WIDTH)));
    }
    if (!problems.rigProblem.empty())
        lines.push_back(fittedTo(rigProblemLine(problems.rigProblem, problems.rigPttMayBeOn)));
    // Without the rig the banner itself says it.
    if (problems.bannerShowsRig && problems.clockText != BANNER_FREE_TEXT) {
        lines.push_back(
            fittedTo("CLOCK: " + trimmed(problems.clockText) + " - periods may start off time"));
    }
    return lines;
}

std::string standingProblemLine(const std::vector<std::string>& lines, double seconds) {
    if (lines.empty()) return {};
    // The turn is the number of whole 4-second spans so far. With three lines, second 9 gives turn
    // 2 and the third line, and second 12 gives turn 3, which wraps to the first.
    const auto turn = static_cast<long long>(std::floor(seconds / STANDING_PROBLEM_TURN_SECONDS));
    const auto count = static_cast<long long>(lines.size());
    // Adding the count and taking the remainder again keeps the index in range for a negative
    // turn: with three lines, turn -1 gives -1, then 2.
    return lines[static_cast<std::size_t>(((turn % count) + count) % count)];
}

// With `again` set, both the time limit and the test for an unchanged line are passed over, so a
// line that a redraw has wiped is printed anew.
void OperatingTerminal::showStandingProblems(bool again) {
    const float now = console_.timer();
    // A timer that has gone back below the last check does not hold the next one up; without that
    // test the checks would stop until it caught up.
    if (!again && now >= standingCheckedAt_ && now - standingCheckedAt_ < STANDING_CHECK_SECONDS) {
        return;
    }
    standingCheckedAt_ = now;
    StandingProblems problems;
    problems.keyingFailure = pc_.keyingLine(station_.keyingPortAddress).failure();
    // Only the first failure is recorded, with its time; later ones find the text filled and leave
    // it.
    if (!problems.keyingFailure.empty() && records_.keyingProblem.empty()) {
        records_.keyingProblem = problems.keyingFailure;
        records_.keyingProblemTime = console_.timeString();
    }
    problems.rigProblem = pc_.rig().problem();
    problems.rigPttMayBeOn = pc_.rig().pttOffUnconfirmed();
    if (problems.rigPttMayBeOn && records_.pttProblem.empty()) {
        records_.pttProblem = "RIG: PTT not confirmed off: " + problems.rigProblem;
        records_.pttProblemTime = console_.timeString();
    }
    problems.bannerShowsRig = shownRig_.frequencyHz > 0.0;
    // Without the rig in the banner the clock text stays empty, which standingProblemLines never
    // looks at in that case.
    if (problems.bannerShowsRig) problems.clockText = clockCheckText(pc_.clock);
    const std::string line = standingProblemLine(standingProblemLines(problems), now);
    if (line == standingShown_ && !again) return;
    if (line.empty() && standingShown_.empty()) return;  // row 24 is the sked line's
    standingShown_ = line;
    if (line.empty()) {
        // The whole width is blanked first, since the sked line may be shorter than the problem it
        // replaces.
        printAt(24, 2, std::string(STANDING_PROBLEM_WIDTH, ' '), 7);
        printAt(24, 2, state_.skedInfoLine, state_.skedIsSsb ? 12 : 7);
    } else {
        printAt(24, 2, line, 12);
    }
    console_.setColour(7, textBackground());
}

}  // namespace trelvik
