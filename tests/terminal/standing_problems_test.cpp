// SPDX-License-Identifier: GPL-3.0-or-later
// The lasting problems of row 24: which lines there are, and whose turn it is.

#include "terminal/standing_problems.h"

#include <gtest/gtest.h>

#include "platform/time/clock_sync.h"

namespace trelvik {
namespace {

std::string trimmed(const std::string& line) {
    // For a line of blanks only, find_last_not_of gives npos. Adding 1 wraps it to 0, so the
    // result is empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Lines come in a fixed order: keying line, rig, clock. The clock needs two things, a banner text
// other than the free one and the flag being true, since otherwise the banner shows the clock
// trouble itself.
TEST(StandingProblems, EachProblemHasItsLineAndTheClockOnlyWhenTheBannerShowsTheRig) {
    const struct {
        StandingProblems problems;
        std::vector<std::string> lines;
    } cases[] = {
        {{"", "", BANNER_FREE_TEXT, true}, {}},
        {{"", "", " NO CLK SYNC", false}, {}},  // the banner says it
        {{"", "", " NO CLK SYNC", true}, {"CLOCK: NO CLK SYNC - periods may start off time"}},
        {{"/dev/ttyS9: gone", "no answer",
          " CLOCK \xC2\xB1"
          "2.0s",
          true},
         {"KEYING LINE: /dev/ttyS9: gone - going on unkeyed",
          "RIG: no answer - going on without it",
          "CLOCK: CLOCK \xC2\xB1"
          "2.0s - periods may start off time"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = standingProblemLines(c.problems);
        std::vector<std::string> texts;
        for (const std::string& line : lines) {
            // Each line is filled up to the full width so that it overwrites a longer one before
            // it. The size is in bytes, so the two-byte plus-minus sign counts as two.
            EXPECT_EQ(line.size(), STANDING_PROBLEM_WIDTH) << line;
            texts.push_back(trimmed(line));
        }
        EXPECT_EQ(texts, c.lines);
    }
}

// The turn is the number of whole turns elapsed, modulo the number of lines: at 3 turns, 3 modulo
// 3 gives the first again. A list without lines has to be caught before that division.
TEST(StandingProblems, SeveralTakeTurnsOneStaysNoneLeavesTheRow) {
    const std::vector<std::string> lines = {"first", "second", "third"};
    const double turn = STANDING_PROBLEM_TURN_SECONDS;
    EXPECT_EQ(standingProblemLine(lines, 0.0), "first");
    EXPECT_EQ(standingProblemLine(lines, turn - 0.01), "first");
    EXPECT_EQ(standingProblemLine(lines, turn), "second");
    EXPECT_EQ(standingProblemLine(lines, 2 * turn + 1.0), "third");
    EXPECT_EQ(standingProblemLine(lines, 3 * turn), "first");
    EXPECT_EQ(standingProblemLine({"alone"}, 12345.6), "alone");
    EXPECT_EQ(standingProblemLine({}, 10.0), "");
}

}  // namespace
}  // namespace trelvik
