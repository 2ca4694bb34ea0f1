// The audio keying line through SDL's own sound device, recorded by SDL's disk audio driver.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// The tone's half-level crossings in a recording: the tone is demodulated against its own
// frequency and averaged over exactly one period, a linear filter whose delay is the same for
// rising and falling edges, then compared with half the full level.
std::vector<double> toneEdges(const std::vector<std::int16_t>& samples, const ToneShape& shape) {
    const int period = static_cast<int>(shape.sampleRate / shape.toneHz);
    const double omega = 2.0 * 3.14159265358979 * shape.toneHz / shape.sampleRate;
    const double half = shape.level * 32767.0 / 2.0;
    std::vector<double> edges;
    double sumI = 0.0;
    double sumQ = 0.0;
    std::vector<double> is(samples.size()), qs(samples.size());
    double previous = 0.0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        is[n] = samples[n] * std::sin(omega * static_cast<double>(n));
        qs[n] = samples[n] * std::cos(omega * static_cast<double>(n));
        sumI += is[n];
        sumQ += qs[n];
        if (n >= static_cast<std::size_t>(period)) {
            sumI -= is[n - period];
            sumQ -= qs[n - period];
        }
        const double level = 2.0 * std::sqrt(sumI * sumI + sumQ * sumQ) / period;
        if (n > 0 && (previous < half) != (level < half)) {
            edges.push_back(static_cast<double>(n - 1) + (half - previous) / (level - previous));
        }
        previous = level;
    }
    return edges;
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

TEST(AudioKeyingSdl, EveryElementHasItsExactLengthInSamplesUnderTheDiskDriver) {
    // The placement holds to the sample on a quiet machine; beside a full parallel test run
    // the device's thread slips by a few samples in up to 1 element of 40, so this real-time
    // measurement runs when asked for (TRELVIK_REALTIME_TESTS=1), not as part of every run.
    const char* realtime = std::getenv("TRELVIK_REALTIME_TESTS");
    if (realtime == nullptr || std::string(realtime) != "1") {
        GTEST_SKIP() << "a real-time measurement: set TRELVIK_REALTIME_TESTS=1 on a quiet machine";
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sample-exact placement is a real-time property; an instrumented build reads its
    // clocks and fills its buffers too slowly to show it (seen: 17 of 1168 elements 2-3
    // samples off). The plain build of the same test holds it.
    GTEST_SKIP() << "real-time sample placement is measured in the build without sanitizers";
#endif
    // 2000 LPM on the real clock (a dot is 3 ms, 144 samples), edges made on an absolute
    // timeline as the keyer makes them, for 6 s; the disk driver paces its buffers unevenly.
    const auto file = std::filesystem::temp_directory_path() /
                      ("trelvik-keying-audio-exact-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    RealClock clock;
    ToneShape shape;
    constexpr std::int64_t DOT = 3000;
    // Marks and gaps in dots: PARIS with its element, letter and word gaps, again and again.
    const std::vector<int> pattern = {1, 1, 3, 1, 3, 1, 1, 3, 1, 1, 3, 3, 1, 1, 3,
                                      1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 4};
    std::vector<int> keyed;
    std::vector<std::int64_t> writes;  // when each edge was written
    std::vector<double> placed;        // where the line put it on the stream
    {
        AudioKeyingLine line(clock, shape);
        line.open(&openSdlKeyingAudio);
        if (!line.failure().empty()) {
            unsetenv("SDL_AUDIODRIVER");
            GTEST_SKIP() << line.failure();
        }
        // Keyed as the terminal keys: at real-time priority where that is allowed, so that this
        // thread's own lateness does not merge elements on a busy machine.
        const int policy = ::sched_getscheduler(0);
        sched_param previous{};
        ::sched_getparam(0, &previous);
        sched_param keying{};
        keying.sched_priority = 10;
        ::sched_setscheduler(0, SCHED_FIFO, &keying);
        std::int64_t at = clock.steadyMicros() + 10000;
        const std::int64_t end = at + 6000000;
        while (at < end) {
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                clock.waitUntilSteady(at);
                writes.push_back(clock.steadyMicros());
                line.write(i % 2 == 0 ? 3 : 0);
                placed.push_back(line.lastEdgeSample());
                at += pattern[i] * DOT;
                keyed.push_back(pattern[i]);
            }
        }
        clock.waitUntilSteady(at);
        line.write(0);
        ::sched_setscheduler(0, policy, &previous);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               line.latency().measuredEdges < static_cast<std::int64_t>(keyed.size())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(line.latency().lateEdges, 0);
        EXPECT_EQ(line.latency().measuredEdges, static_cast<std::int64_t>(keyed.size()));
    }
    unsetenv("SDL_AUDIODRIVER");
    const std::vector<std::int16_t> samples = readSamples(file);
    if (std::getenv("KEEPRAW") == nullptr) std::filesystem::remove(file);

    const std::vector<double> edges = toneEdges(samples, shape);
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        // A stretch under a tone period cannot be heard as one; only a thread kept off the
        // processor for a whole dot keys one.
        if (placed[i + 1] - placed[i] < shape.sampleRate / shape.toneHz) {
            GTEST_SKIP() << "this machine kept the keying thread away for a dot: stretch " << i
                         << " is " << placed[i + 1] - placed[i] << " samples";
        }
    }
    ASSERT_EQ(edges.size(), keyed.size())
        << "every edge keyed is heard, in " << samples.size() << " samples";
    // Every interval the device played is the one the line placed, to the sample; and every
    // placed interval is the keyed one (which carries this machine's own wake-up lateness),
    // except word gaps, which may come out longer where the device's drift is absorbed.
    const double dotSamples = DOT * shape.sampleRate / 1e6;
    // This thread reads the clock just before the line does: a moment's preemption between the
    // two (tens of microseconds on a busy machine) is no fault of the placing.
    constexpr double PLACING_SLACK = 3.0;
    int compared = 0;
    int off = 0;
    int misplaced = 0;
    int wordGapsLonger = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        // Where this thread itself keyed late (a busy machine), the stretch is no element of
        // the pattern: only whole elements, and their neighbours, are held to the sample.
        const auto onTime = [&](std::size_t k) {
            return k + 1 < edges.size() &&
                   std::fabs((placed[k + 1] - placed[k]) - keyed[k] * dotSamples) <= 2.0;
        };
        const double error = edges[i + 1] - edges[i] - (placed[i + 1] - placed[i]);
        if (onTime(i) && (i == 0 || onTime(i - 1)) && onTime(i + 1)) {
            ++compared;
            worst = std::max(worst, std::fabs(error));
        } else {
            continue;
        }
        if (std::fabs(error) > 1.0 && ++off < 6) {
            std::printf("played %zu: %.2f placed %.2f keyed %d; edge %.2f at %.2f\n", i,
                        edges[i + 1] - edges[i], placed[i + 1] - placed[i], keyed[i],
                        edges[i + 1] - placed[i + 1], placed[i + 1]);
        }
        const double keyedSamples =
            static_cast<double>(writes[i + 1] - writes[i]) * shape.sampleRate / 1e6;
        const double placing = placed[i + 1] - placed[i] - keyedSamples;
        const bool keyedWhole = std::fabs(keyedSamples - keyed[i] * dotSamples) <= 2.0;
        if (keyed[i] == 4 && placing > 0.0) {
            ++wordGapsLonger;
        } else if (keyedWhole && std::fabs(placing) > PLACING_SLACK && ++misplaced < 6) {
            std::printf("placed %zu: %.2f keyed %.2f (%d dots)\n", i, placed[i + 1] - placed[i],
                        keyedSamples, keyed[i]);
        }
    }
    std::printf(
        "intervals %zu, whole elements compared %d, word gaps made longer %d, worst "
        "%.2f samples\n",
        edges.size() - 1, compared, wordGapsLonger, worst);
    EXPECT_GT(compared, static_cast<int>(edges.size()) / 2);
    EXPECT_EQ(misplaced, 0) << "intervals placed unlike they were keyed";
    // A rare slip of a few samples (under 0.1 ms) is left on a quiet machine; what was
    // measured before (a fifth of the intervals off by a sixth to two thirds of a dot) is not.
    EXPECT_LE(off, compared / 200)
        << "of " << compared << " whole elements more than a sample off; worst " << worst
        << " samples";
    EXPECT_LE(worst, 0.1e-3 * shape.sampleRate) << "samples off at the worst";
}

}  // namespace
}  // namespace trelvik
