// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/headless.h"

namespace trelvik {
namespace {

// Script text goes through parseScript, which either fills a list of steps in script order or
// returns false with a message naming the line at fault. A step's kind decides which of its fields
// count: text for keys, typing and snapshot names, row and column for clicks, micros for waits,
// times and holds. The first test runs one script through every command and checks those fields,
// the second gives one bad script per rule and compares the whole message.
TEST(ParseScript, EveryCommandWithCommentsAndBlankLines) {
    const std::string script =
        "# a run\n"
        "\n"
        "key F1            # a function key\n"
        "key Ctrl+T caps num\n"
        "type EF2GH AB1CD  # text\n"
        "type A#B\n"
        "click 17 38\n"
        "rclick 1 80\r\n"
        "wait 30\n"
        "wait 0.25\n"
        "until 12:07:35\n"
        "snap menu\n"
        "hold 2.5\n";
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript(script, steps, error)) << error;
    // Thirteen lines give eleven steps, since the comment line and the blank line make none.
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::KEY);
    EXPECT_EQ(steps[0].text, "F1");
    // Lines count from 1 and include those that make no step, so the number matches what an editor
    // shows.
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_TRUE(steps[1].capsLock);
    EXPECT_TRUE(steps[1].numLock);
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::TYPE);
    // The space inside the text is kept, while the blanks before the trailing comment go with it.
    EXPECT_EQ(steps[2].text, "EF2GH AB1CD");
    EXPECT_EQ(steps[3].text, "A#B") << "# inside a word is typed";
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::CLICK);
    EXPECT_EQ(steps[4].row, 17);
    EXPECT_EQ(steps[4].column, 38);
    EXPECT_EQ(steps[5].kind, ScriptStep::Kind::RCLICK);
    // This line ends in a carriage return and a newline, and the carriage return does not spoil
    // the number.
    EXPECT_EQ(steps[5].column, 80);
    EXPECT_EQ(steps[6].micros, 30000000);
    EXPECT_EQ(steps[7].micros, 250000);
    EXPECT_EQ(steps[8].kind, ScriptStep::Kind::UNTIL);
    // For until, micros holds a time of day counted from midnight, here 43655 s, not a length of
    // time. The LL suffix matters, as the product does not fit in 32 bits.
    EXPECT_EQ(steps[8].micros, (12 * 3600 + 7 * 60 + 35) * 1000000LL);
    EXPECT_EQ(steps[9].kind, ScriptStep::Kind::SNAP);
    EXPECT_EQ(steps[9].text, "menu");
    EXPECT_EQ(steps[10].kind, ScriptStep::Kind::HOLD);
    EXPECT_EQ(steps[10].micros, 2500000);
}

TEST(ParseScript, ErrorsNameTheLine) {
    struct Case {
        std::string script;
        const char* error;
    };
    // Several rows sit just past a limit: row 26, column 0 and hour 24. The 400 nines are all
    // digits but exceed the range of a double, so being made of digits is not enough. 1:2:3 shows
    // that each part of a time needs two digits, and ../x that a snapshot cannot be placed outside
    // its folder.
    const std::vector<Case> cases = {
        {"key F1\npress F2\n", "script line 2: unknown command \"press\""},
        {"# x\n\nkey F11\n", "script line 3: unknown key \"F11\""},
        {"key Ctrl+T scroll\n", "script line 1: unknown lock state \"scroll\" (caps or num)"},
        {"key\n", "script line 1: key needs a key name"},
        {"type\n", "script line 1: type needs the text to type"},
        {"click 26 1\n", "script line 1: click needs a row 1 to 25 and a column 1 to 80"},
        {"rclick 1 0\n", "script line 1: rclick needs a row 1 to 25 and a column 1 to 80"},
        {"click 5\n", "script line 1: click needs a row 1 to 25 and a column 1 to 80"},
        {"wait -1\n", "script line 1: wait needs a number of seconds"},
        {"wait 1.2.3\n", "script line 1: wait needs a number of seconds"},
        {"wait " + std::string(400, '9') + "\n", "script line 1: wait needs a number of seconds"},
        {"until 24:00:00\n", "script line 1: until needs a UT time HH:MM:SS"},
        {"until 1:2:3\n", "script line 1: until needs a UT time HH:MM:SS"},
        {"snap ../x\n", "script line 1: snap name \"../x\" must be a plain file name"},
        {"snap\n", "script line 1: snap needs one name"},
        {"hold\n", "script line 1: hold needs a number of seconds"},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so a message left from the case before cannot pass for this
        // one.
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(c.script, steps, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace trelvik
