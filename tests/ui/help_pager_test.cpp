// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/help_pager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scripted_pc.h"

namespace trelvik {
namespace {

// Checks how help text is cut into screen lines, that two shipped texts are plain enough to show,
// and that asking for an absent text prints a message and takes one key.
TEST(HelpPager, LinesAsShown) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF and LF", "one\r\ntwo\nthree", {"one", "two", "three"}},
        {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
        {"tabs to the next eighth column", "a\tb\t\tc", {"a       b               c"}},
        {"long lines folded", std::string(85, 'x') + "\n", {std::string(80, 'x'), "xxxxx"}},
        {"exactly 80", std::string(80, 'y'), {std::string(80, 'y')}},
        {"a lone CR", "a\rb", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(pagerLines(c.text), c.lines) << c.what;
}

TEST(HelpPager, TheProgramsOwnTextsFitTheScreen) {
    for (const char* name : {"README43", "MOREON43"}) {
        std::ifstream in(std::filesystem::path(TRELVIK_SOURCE_DIR) / "data" / name);
        ASSERT_TRUE(in) << name;
        std::string line;
        int count = 0;
        while (std::getline(in, line)) {
            ++count;
            EXPECT_LE(line.size(), 79u) << name << " line " << count;
            // A byte above 127 fails whether char is signed or not: it is then either negative or
            // at least 128. A CR left before the LF fails too, being below 32.
            for (char c : line) EXPECT_TRUE(c >= 32 && c < 127) << name << " line " << count;
        }
        EXPECT_GT(count, 30) << name;
    }
}

TEST(HelpPager, AMissingTextIsSaidAndAKeyReturns) {
    shell_test::PcFixture f;
    f.type("x");
    showHelpText(f.console, "NO-SUCH-HELP-TEXT");
    EXPECT_EQ(f.trimmedRow(1), " NO-SUCH-HELP-TEXT is not in the station folder.");
    // The key was queued before the call, so an empty queue shows that the pager read it and did
    // not return by itself.
    EXPECT_TRUE(f.pc.keyboard.empty());
}

}  // namespace
}  // namespace trelvik
