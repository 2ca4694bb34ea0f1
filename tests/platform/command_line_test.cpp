// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvik {
namespace {

// Runs readCommandLine() on a small option table and records here what the handlers were given.
// The table holds one option of each kind: without a value, with a required one and with an
// optional one. read() builds the argument array, and the tests compare its result, the error text
// and this record.
struct Seen {
    std::string speed;
    // Differs from the empty string, so a test can tell an option given without a value from one
    // not given at all.
    std::string device = "(none)";
    bool flag = false;
    std::vector<std::string> files;
};

bool read(std::vector<std::string> words, Seen& seen, std::string& error, bool operands) {
    using Value = CommandLineOption::Value;
    const std::vector<CommandLineOption> table = {
        {{"--flag", "-f"},
         Value::NONE,
         [&](const std::string&, std::string&) { return seen.flag = true; }},
        {{"--speed"},
         Value::REQUIRED,
         [&](const std::string& v, std::string& why) {
             if (v == "bad") {
                 // A handler refuses a value by returning false, and its reason becomes the error
                 // text unchanged.
                 why = "speed bad";
                 return false;
             }
             seen.speed = v;
             return true;
         }},
        {{"--device"},
         Value::OPTIONAL,
         [&](const std::string& v, std::string&) {
             seen.device = v;
             return true;
         }},
    };
    // The program's name comes first, as in main(). It must go in before the pointers are taken,
    // because inserting moves the strings that they point into.
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    auto operand = [&](const std::string& word, std::string&) {
        seen.files.push_back(word);
        return true;
    };
    // Without an operand handler, a word that is no option is an error, as the last case of the
    // table below shows.
    return readCommandLine(
        static_cast<int>(argv.size()), argv.data(), table,
        operands ? std::function<bool(const std::string&, std::string&)>(operand) : nullptr, error);
}

// A value may follow as the next word or after "=", but "--speed=" counts as no value. An option
// that takes none refuses even a value given with "=".
TEST(CommandLine, ReadsValuesFlagsAndOperandsOrSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> words;
        bool operands;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {{"--speed", "2000", "-f", "a.wav"}, true, true, ""},
        {{"--speed=2000", "--flag"}, false, true, ""},
        {{"--speed"}, false, false, "option --speed needs a value"},
        {{"--speed="}, false, false, "option --speed needs a value"},
        {{"--speed", "bad"}, false, false, "speed bad"},
        {{"--flag=1"}, false, false, "option --flag takes no value"},
        {{"--nope"}, false, false, "unknown option --nope (see --help)"},
        {{"a.wav"}, false, false, "unexpected argument \"a.wav\" (see --help)"},
    };
    for (const Case& c : cases) {
        Seen seen;
        std::string error;
        EXPECT_EQ(read(c.words, seen, error, c.operands), c.ok) << c.words.front();
        EXPECT_EQ(error, c.error) << c.words.front();
    }
}

TEST(CommandLine, AnOptionalValueIsTheNextWordOnlyWhenThatIsNoOption) {
    Seen seen;
    std::string error;
    // --flag is not taken as the device's value: the device handler gets an empty string, and the
    // flag is still read as an option of its own.
    ASSERT_TRUE(read({"--device", "--flag"}, seen, error, false));
    EXPECT_EQ(seen.device, "");
    EXPECT_TRUE(seen.flag);
    ASSERT_TRUE(read({"--device", "hw:1"}, seen, error, false));
    EXPECT_EQ(seen.device, "hw:1");
}

}  // namespace
}  // namespace trelvik
