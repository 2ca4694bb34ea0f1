// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/select/front_end_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/time/clock.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Walks one options object through makeFrontEnd for the headless choice: no script, a missing
// file, a bad line, then a valid script with and without a start time. Each refusal has to give a
// null front end and an error naming its cause.
TEST(MakeFrontEnd, HeadlessNeedsAReadableValidScript) {
    PlatformOptions options;
    options.frontEnd = "headless";
    FrontEndChoice choice = makeFrontEnd(options);
    EXPECT_EQ(choice.frontEnd, nullptr);
    EXPECT_NE(choice.error.find("--script"), std::string::npos) << choice.error;

    options.scriptFile = "/nonexistent/trelvik-script.txt";
    choice = makeFrontEnd(options);
    EXPECT_EQ(choice.frontEnd, nullptr);
    EXPECT_NE(choice.error.find(options.scriptFile), std::string::npos) << choice.error;

    const fs::path script =
        fs::temp_directory_path() / ("trelvik-script-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before makeFrontEnd opens it.
    std::ofstream(script) << "key F1\nkey F99\n";
    options.scriptFile = script.string();
    choice = makeFrontEnd(options);
    EXPECT_EQ(choice.frontEnd, nullptr);
    EXPECT_NE(choice.error.find("script line 2: unknown key \"F99\""), std::string::npos)
        << choice.error;

    std::ofstream(script) << "key F1\n";
    // 20811 whole days leave 43440 seconds, which is 12 hours and 4 minutes, hence 12:04:00 below.
    options.clockStartUtcMicros = 1798113840LL * 1000000;
    choice = makeFrontEnd(options);
    ASSERT_NE(choice.frontEnd, nullptr) << choice.error;
    EXPECT_EQ(choice.frontEnd->name(), "headless");
    ASSERT_NE(choice.clock, nullptr);
    EXPECT_TRUE(choice.clock->simulated());
    EXPECT_EQ(choice.clock->timeString(), "12:04:00");
    fs::remove(script);

    // The options object is reused, so the start time has to be cleared here.
    options.clockStartUtcMicros.reset();
    std::ofstream(script) << "\n";
    choice = makeFrontEnd(options);
    EXPECT_FALSE(choice.clock->simulated()) << "without --clock the real clock";
    fs::remove(script);
}

}  // namespace
}  // namespace trelvik
