// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/options.h"
#include "station/trelvik_conf.h"

namespace trelvik {
namespace {

// Builds an argument list like that of main(). The strings are taken by value because argv holds
// pointers into them, which must stay valid until the parser returns.
bool parseRigOptions(std::vector<std::string> args, PlatformOptions& options, std::string& error) {
    // The program name goes in before any pointer is taken, since inserting can move the strings.
    args.insert(args.begin(), "trelvik");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return parsePlatformOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RigOptionsTest, FromTheCommandLineAndFromTrelvikConf) {
    PlatformOptions options;
    std::string error;
    // Mixes both spellings, a value as the next argument and a value after an equals sign.
    ASSERT_TRUE(parseRigOptions(
        {"--rig", "2", "--rig-port=localhost:4532", "--rig-speed", "38400", "--ptt=rig"}, options,
        error))
        << error;
    EXPECT_EQ(options.rig.model, 2);
    EXPECT_EQ(options.rig.port, "localhost:4532");
    EXPECT_EQ(options.rig.speedBaud, 38400);
    EXPECT_TRUE(options.rig.pttRig);
    EXPECT_EQ(rigOptionsProblem(options.rig), "");

    PlatformOptions fromFile;
    // In the file the names have no dashes, and a value follows either an equals sign or just a
    // space.
    ASSERT_TRUE(applyStationConfig("rig = 3073\nrig-port /dev/ttyUSB1\nptt = none\n",
                                   "trelvik.conf", fromFile, error))
        << error;
    EXPECT_EQ(fromFile.rig.model, 3073);
    EXPECT_EQ(fromFile.rig.port, "/dev/ttyUSB1");
    EXPECT_FALSE(fromFile.rig.pttRig);
    EXPECT_EQ(fromFile.rig.speedBaud, 0);

    PlatformOptions defaults;
    EXPECT_EQ(defaults.rig.model, 0);
    EXPECT_FALSE(defaults.rig.pttRig);
    // PTT through the rig with model 0, meaning no rig, is a conflict between two fields;
    // rigOptionsProblem() finds it in the finished options.
    defaults.rig.pttRig = true;
    EXPECT_EQ(rigOptionsProblem(defaults.rig), "--ptt rig needs a rig: give --rig MODEL");
}

TEST(RigOptionsTest, BadValuesAreNamed) {
    // Messages may be cut short here, because only the start of the error is compared. Model 0 is
    // refused as an argument although it is the field's default, and 99999999999 does not fit in
    // 32 bits.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--rig", "two"}, "option --rig: \"two\" is not a Hamlib rig model number"},
        {{"--rig", "0"}, "option --rig: \"0\""},
        {{"--rig=-2"}, "option --rig: \"-2\""},
        {{"--rig-speed", "fast"}, "option --rig-speed: \"fast\" is not a speed in baud"},
        {{"--rig-speed", "99999999999"}, "option --rig-speed: \"99999999999\""},
        {{"--ptt", "dtr"}, "option --ptt: \"dtr\" is not none or rig"},
        {{"--rig-port"}, "option --rig-port needs a value"},
    };
    for (const auto& c : cases) {
        PlatformOptions options;
        std::string error;
        EXPECT_FALSE(parseRigOptions(c.args, options, error)) << c.message;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // A refused command line leaves the model at its default.
        EXPECT_EQ(options.rig.model, 0);
    }
    EXPECT_NE(platformOptionsHelp("trelvik").find("--ptt none|rig"), std::string::npos);
}

}  // namespace
}  // namespace trelvik
