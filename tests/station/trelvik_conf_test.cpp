// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/trelvik_conf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace trelvik {
namespace {

namespace fs = std::filesystem;

TEST(StationConfig, SettingsInBothFormsWithComments) {
    PlatformOptions options;
    std::string error;
    // Mixes the two forms, "name = value" and "name value", with both kinds of line end. A # after
    // a blank starts a comment, as in the com1 line, while the one in out#1 has no blank before
    // it.
    const std::string text =
        "# station of the club\n"
        "\n"
        "frontend = tty\r\n"
        "  com1 /dev/ttyUSB0   # the USB adapter\n"
        "snap-dir=out#1\n"
        "keying = serial,audio:800\n"
        "com2 = /dev/ttyUSB1\n"
        "com2 = /dev/ttyUSB2\n";
    ASSERT_TRUE(applyStationConfig(text, "trelvik.conf", options, error)) << error;
    EXPECT_EQ(options.frontEnd, "tty");
    EXPECT_EQ(options.com1Device, "/dev/ttyUSB0");
    EXPECT_EQ(options.snapDir, "out#1") << "a # inside a value is part of it";
    EXPECT_EQ(options.keying, (std::vector<std::string>{"serial", "audio:800"}));
    EXPECT_EQ(options.com2Device, "/dev/ttyUSB2") << "a later line wins";
    EXPECT_FALSE(options.help);
}

TEST(StationConfig, ABadLineIsNamedAndChangesNothing) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"frontend = tty\n\ncolour = red\n", "trelvik.conf line 3: unknown option --colour"},
        {"frontend = window\n", "trelvik.conf line 1: option --frontend: \"window\""},
        {"# c\nfrontend\n", "trelvik.conf line 2: option --frontend needs a value"},
        {"com1 =\n", "trelvik.conf line 1: option --com1 needs a value"},
        {"--com1 = /dev/ttyUSB0\n", "trelvik.conf line 1: \"--com1\": write the option's name"},
        {"= tty\n", "trelvik.conf line 1: a setting needs a name"},
        {"help\n", "trelvik.conf line 1: \"help\" is not a setting"},
        {"version\n", "trelvik.conf line 1: \"version\" is not a setting"},
        {"clock = noon", "trelvik.conf line 1: option --clock: \"noon\""},
        {std::string("help\0 = x\n", 10), "trelvik.conf line 1: a control character"},
        {"frontend = tty\x01\n", "trelvik.conf line 1: a control character"},
    };
    for (const Case& c : cases) {
        PlatformOptions options;
        std::string error;
        EXPECT_FALSE(applyStationConfig(c.text, "trelvik.conf", options, error)) << c.text;
        // rfind at position 0 only asks whether the error begins with the message, so the table
        // can leave out how it goes on.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(options.frontEnd, "") << c.text;
    }
}

class StationConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("trelvik-conf-" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    bool start(std::vector<std::string> args, PlatformOptions& options, std::string& error) {
        // The program name goes in before the pointers are taken, because inserting can move the
        // strings. args is a copy owned by this call, which keeps the pointers valid while the
        // options are parsed.
        args.insert(args.begin(), "trelvik");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        return parseStartOptions(static_cast<int>(argv.size()), argv.data(), dir.string(), options,
                                 error);
    }

    fs::path dir;
};

TEST_F(StationConfigFile, TheCommandLineWinsAndNoFileIsNoSetting) {
    PlatformOptions none;
    std::string error;
    // The folder is still empty here: a missing trelvik.conf is no error, and options nobody set
    // stay empty.
    ASSERT_TRUE(start({"--com1", "/dev/ttyS3"}, none, error)) << error;
    EXPECT_EQ(none.com1Device, "/dev/ttyS3");
    EXPECT_EQ(none.frontEnd, "");

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // start reads it.
    std::ofstream(dir / "TRELVIK.CONF") << "frontend = tty\ncom1 = /dev/ttyUSB0\n"
                                           "keying = serial,audio\n";
    PlatformOptions options;
    ASSERT_TRUE(start({"--com1=/dev/ttyS3", "--keying", "audio:700"}, options, error)) << error;
    EXPECT_EQ(options.frontEnd, "tty") << "the file's name is matched ignoring case";
    EXPECT_EQ(options.com1Device, "/dev/ttyS3");
    // A list on the command line replaces the file's list. Were the two joined, "serial" and
    // "audio" would stand here as well.
    EXPECT_EQ(options.keying, (std::vector<std::string>{"audio:700"}));
}

// The assistant's auto-sequence: "on" in the file, "off" or the bare flag on the command line.
TEST_F(StationConfigFile, AutoSequenceFromTheFileAndTheCommandLine) {
    std::string error;
    PlatformOptions none;
    ASSERT_TRUE(start({}, none, error)) << error;
    EXPECT_FALSE(none.autoSequence) << "propose only by default";
    PlatformOptions bare;
    ASSERT_TRUE(start({"--auto-sequence"}, bare, error)) << error;
    EXPECT_TRUE(bare.autoSequence);

    std::ofstream(dir / "trelvik.conf") << "auto-sequence = on\n";
    PlatformOptions fromFile;
    ASSERT_TRUE(start({}, fromFile, error)) << error;
    EXPECT_TRUE(fromFile.autoSequence);
    PlatformOptions overruled;
    ASSERT_TRUE(start({"--auto-sequence=off"}, overruled, error)) << error;
    EXPECT_FALSE(overruled.autoSequence);

    // Opening the file again empties it, so this bad line is the only setting in it.
    std::ofstream(dir / "trelvik.conf") << "auto-sequence = yes\n";
    PlatformOptions bad;
    EXPECT_FALSE(start({}, bad, error));
    EXPECT_NE(error.find("\"yes\" is not on or off"), std::string::npos) << error;
}

TEST_F(StationConfigFile, HelpWorksBesideABrokenFileAndABadCommandLineIsNamedFirst) {
    std::ofstream(dir / "trelvik.conf") << "frontend = window\n";
    PlatformOptions options;
    std::string error;
    // The file holds a value that is refused further down, yet help and version succeed, so a user
    // can still ask for them with a broken file.
    EXPECT_TRUE(start({"--help"}, options, error)) << error;
    EXPECT_TRUE(options.help);
    PlatformOptions version;
    EXPECT_TRUE(start({"--version"}, version, error)) << error;
    EXPECT_TRUE(version.version);

    PlatformOptions broken;
    EXPECT_FALSE(start({}, broken, error));
    EXPECT_EQ(error,
              "trelvik.conf line 1: option --frontend: \"window\" is not sdl, tty or "
              "headless");

    // The same broken file is in place, but the error must be the one about the command line.
    EXPECT_FALSE(start({"--colour"}, broken, error));
    EXPECT_EQ(error.rfind("unknown option --colour", 0), 0u) << error;
}

TEST_F(StationConfigFile, AnUnreadableFileIsNamed) {
    // A folder of that name exists but cannot be read as a file. Unlike a file with its
    // permissions taken away, this also fails for the superuser.
    fs::create_directories(dir / "trelvik.conf");
    PlatformOptions options;
    std::string error;
    EXPECT_FALSE(applyStationConfigFile(dir.string(), options, error));
    EXPECT_NE(error.find("trelvik.conf: cannot be read (it is a folder, not a file)"),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace trelvik
