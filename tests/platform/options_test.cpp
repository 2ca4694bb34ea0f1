// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvik {
namespace {

// Builds the argv a program would get. The program name is inserted before any pointer is taken,
// since the insertion may move the strings. The array has no closing null pointer, so the parser
// must stay within argc.
bool parse(std::vector<std::string> args, PlatformOptions& options, std::string& error) {
    args.insert(args.begin(), "trelvik");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    return parsePlatformOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(PlatformOptions, BothFlagFormsSetEveryField) {
    PlatformOptions options;
    std::string error;
    // The flags mix the two forms, "--flag value" and "--flag=value", in one command line.
    ASSERT_TRUE(parse({"--frontend", "headless", "--com1=/dev/ttyUSB0", "--com2", "/dev/ttyUSB1",
                       "--script=run.txt", "--snap-dir", "out", "--clock=2026-12-24T12:04:00",
                       "--drive-a", "/mnt/a", "--drive-b=/mnt/b", "--keying=serial,audio:800"},
                      options, error))
        << error;
    EXPECT_EQ(options.frontEnd, "headless");
    EXPECT_EQ(options.com1Device, "/dev/ttyUSB0");
    EXPECT_EQ(options.com2Device, "/dev/ttyUSB1");
    EXPECT_EQ(options.scriptFile, "run.txt");
    EXPECT_EQ(options.snapDir, "out");
    ASSERT_TRUE(options.clockStartUtcMicros.has_value());
    // The time is read as UTC whatever the machine's zone: 1798070400 s is midnight of 2026-12-24,
    // and 12:04 adds 43440 s, which gives 1798113840.
    EXPECT_EQ(*options.clockStartUtcMicros, 1798113840LL * 1000000);
    EXPECT_EQ(options.driveA, "/mnt/a");
    EXPECT_EQ(options.driveB, "/mnt/b");
    // The list is split at commas only, so "audio:800" stays whole with its number.
    EXPECT_EQ(options.keying, (std::vector<std::string>{"serial", "audio:800"}));
    EXPECT_FALSE(options.help);

    // A request for help parses successfully, so the caller has to look at the help field and not
    // just at the result.
    PlatformOptions defaults;
    ASSERT_TRUE(parse({"--help"}, defaults, error));
    EXPECT_TRUE(defaults.help);
    EXPECT_EQ(defaults.com1Device, "/dev/ttyS0");
    EXPECT_FALSE(defaults.clockStartUtcMicros.has_value());
}

TEST(PlatformOptions, BadFlagsAndValuesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        // The text the error must contain: the flag when it is unknown or lacks its value,
        // otherwise the rejected value. A bad keying list is quoted whole, "serial,led" and not
        // just "led".
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"--colour"}, "--colour"},
        {{"--frontend", "window"}, "window"},
        {{"--clock", "2026-12-24"}, "2026-12-24"},
        {{"--com1"}, "--com1"},
        {{"--script="}, "--script"},
        {{"--keying", "serial,led"}, "serial,led"},
        {{"--keying=audio:5"}, "audio:5"},
        {{"stray"}, "stray"},
    };
    for (const Case& c : cases) {
        PlatformOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.named;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(options.frontEnd, "") << "a failed parse changes nothing";
    }
    EXPECT_NE(platformOptionsHelp("trelvik").find("--snap-dir"), std::string::npos);
}

// The receive options: a sound input with an optional name, a WAV file, the later one winning,
// and the recordings' disk bound and replay pitch with their limits.
TEST(ReceiveOptions, SoundInputNameIsOptional) {
    struct Case {
        std::vector<std::string> args;
        std::string device;
        std::string frontEnd;
    };
    // The word after the flag is taken as the name unless it is itself a flag: "--frontend" is
    // left to be parsed on its own, while "hw:1,0" is taken, comma included. An empty value after
    // "=" counts as no name.
    const Case cases[] = {
        {{"--receive-audio"}, "", ""},
        {{"--receive-audio", "--frontend", "tty"}, "", "tty"},
        {{"--receive-audio", "hw:1,0", "--frontend=tty"}, "hw:1,0", "tty"},
        {{"--receive-audio=USB Audio"}, "USB Audio", ""},
        {{"--receive-audio="}, "", ""},
    };
    for (const Case& c : cases) {
        PlatformOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << c.args[0] << ": " << error;
        // The flag is separate from the device name, because an empty name is a valid request for
        // sound input.
        EXPECT_TRUE(options.receiveAudio) << c.args[0];
        EXPECT_EQ(options.receiveAudioDevice, c.device);
        EXPECT_EQ(options.frontEnd, c.frontEnd);
        EXPECT_TRUE(options.receiveWav.empty());
    }
}

// Both calls parse into the same options, so a parse builds on what is already set instead of
// starting from defaults. Choosing one input clears the other, which leaves one receive source at
// a time.
TEST(ReceiveOptions, TheLaterInputWinsSoTheCommandLineBeatsTheStationFile) {
    PlatformOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--receive-audio", "card", "--receive-wav", "x.wav"}, options, error));
    EXPECT_FALSE(options.receiveAudio);
    EXPECT_EQ(options.receiveWav, "x.wav");
    ASSERT_TRUE(parse({"--receive-audio"}, options, error));
    EXPECT_TRUE(options.receiveAudio);
    EXPECT_TRUE(options.receiveWav.empty());
}

TEST(ReceiveOptions, BoundAndPitchTakeNumbersInRange) {
    PlatformOptions options;
    std::string error;
    EXPECT_EQ(options.rxDiskMb, 1000);
    EXPECT_EQ(options.replayPitchHz, 700);
    ASSERT_TRUE(parse({"--rx-disk-mb", "250", "--replay-pitch=500"}, options, error)) << error;
    EXPECT_EQ(options.rxDiskMb, 250);
    EXPECT_EQ(options.replayPitchHz, 500);
    // The first entry spells out its type because the loop deduces the element type from it; the
    // plain braces after it could not supply one. The values cover zero, a number with a trailing
    // letter, a pitch too low and one too high. The last entry shows that "--receive-wav" needs a
    // value, unlike "--receive-audio".
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--rx-disk-mb", "0"},
                                                {"--rx-disk-mb", "1G"},
                                                {"--replay-pitch", "100"},
                                                {"--replay-pitch", "3001"},
                                                {"--receive-wav"}}) {
        PlatformOptions untouched;
        EXPECT_FALSE(parse(bad, untouched, error)) << bad[0];
        // For these number options the error names the flag even when the value is what was
        // refused.
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
        // A refused value leaves the default in place, not a partly read number such as the 1 of
        // "1G".
        EXPECT_EQ(untouched.rxDiskMb, 1000);
    }
}

}  // namespace
}  // namespace trelvik
