// The audio keying line through SDL's own sound device, recorded by SDL's disk audio driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_keying_line.h"
#include "platform/clock.h"
#include "platform/sdl_keying_audio.h"

namespace trelvik {
namespace {

TEST(AudioKeyingSdl, ElementsReachTheDiskDriverWithoutClicks) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("trelvik-keying-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    RealClock clock;
    ToneShape shape;
    {
        AudioKeyingLine line(clock, shape);
        line.open(&openSdlKeyingAudio);
        if (!line.failure().empty()) {
            unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << line.failure();
        }
        // Three elements of 20 ms with 20 ms gaps; the timing itself is checked elsewhere on
        // the simulated clock, here only that the device plays what the line keys.
        for (int element = 0; element < 3; ++element) {
            line.write(3);
            clock.waitMicros(20000);
            line.write(0);
            clock.waitMicros(20000);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && line.latency().measuredEdges < 6) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(line.latency().measuredEdges, 6);
        EXPECT_EQ(line.latency().lateEdges, 0);
    }
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    std::filesystem::remove(file);

    // Sounded stretches: runs of samples with the tone, split by silences over a tone period.
    const int quietRun = static_cast<int>(shape.sampleRate / shape.toneHz) + 1;
    int stretches = 0;
    int quiet = quietRun;
    int largestStep = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        if (n > 0) largestStep = std::max(largestStep, std::abs(samples[n] - samples[n - 1]));
        if (samples[n] == 0) {
            ++quiet;
            continue;
        }
        if (quiet >= quietRun) ++stretches;
        quiet = 0;
    }
    EXPECT_EQ(stretches, 3);
    const double amplitude = shape.level * 32767.0;
    const double ramp = shape.rampMicros * shape.sampleRate / 1e6;
    const double carrierStep = 2.0 * 3.14159265358979 * shape.toneHz / shape.sampleRate;
    EXPECT_LE(largestStep, amplitude * (carrierStep + 3.14159265358979 / (2.0 * ramp)) + 2.0);
}

}  // namespace
}  // namespace trelvik
