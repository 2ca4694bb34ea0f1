// SPDX-License-Identifier: GPL-3.0-or-later
// The sound input through SDL's own capture path: the disk audio driver reads its capture
// samples from a file, so the real device code runs without a sound card.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/frontend/sdl_audio_input.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

TEST(SdlAudioInput, CapturesTheDiskDriversInputFile) {
    std::random_device seed;
    const fs::path raw = fs::temp_directory_path() / ("trelvik-capture-" + std::to_string(seed()));
    // The driver's file holds samples in the format the device was opened with: 32-bit float
    // mono at 48000 Hz (the driver cannot tell a rate of its own).
    std::vector<float> tone(9600);
    for (std::size_t n = 0; n < tone.size(); ++n) {
        tone[n] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 700.0 * n / 48000.0));
    }
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()),
               static_cast<std::streamsize>(tone.size() * sizeof(float)));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    std::string problem;
    auto input = openSdlAudioInput("", problem);
    if (!input && problem.find("this build has no sound input") != std::string::npos) {
        fs::remove(raw);
        GTEST_SKIP() << problem;
    }
    ASSERT_NE(input, nullptr) << problem;
    EXPECT_EQ(input->sampleRate(), 48000);

    // However slowly the callbacks come, the samples come in order; wait for them (the bound
    // is only there so a broken driver fails instead of hanging).
    std::vector<float> heard;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (heard.size() < tone.size() + 2048 && std::chrono::steady_clock::now() < giveUp) {
        input->take(heard, ALL_ARRIVED);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    input.reset();
    fs::remove(raw);
    ASSERT_GE(heard.size(), tone.size());
    for (std::size_t n = 0; n < tone.size(); ++n) ASSERT_FLOAT_EQ(heard[n], tone[n]) << n;
    // After the file the driver gives silence.
    for (std::size_t n = tone.size(); n < heard.size(); ++n) ASSERT_EQ(heard[n], 0.0f) << n;
}

TEST(SdlAudioInput, AnUnknownDeviceIsNamed) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    std::string problem;
    auto input = openSdlAudioInput("no such card", problem);
    EXPECT_EQ(input, nullptr);
    EXPECT_NE(problem.find("no such card"), std::string::npos) << problem;
}

}  // namespace
}  // namespace trelvik
