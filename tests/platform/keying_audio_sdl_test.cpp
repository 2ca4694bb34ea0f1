// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <string>
#include <thread>
#include <vector>

#include "keyer/keying_timing.h"
#include "keyer/morse_keyer.h"
#include "platform/frontend/sdl_keying_audio.h"
#include "platform/keying/audio_keying_line.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"
#include "testing/audio_placement_probe.h"
#include "testing/morse_decoder.h"
#include "testing/tone_edges.h"

namespace trelvik {
namespace {

// A folder of the test's own for the driver's file (removed with it by the test).
std::filesystem::path ownFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trelvik-keying-audio-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

TEST(AudioKeyingSdl, ElementsReachTheDiskDriverWithoutClicks) {
    const std::filesystem::path folder = ownFolder();
    ASSERT_FALSE(folder.empty());
    const auto file = folder / "keying.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    RealClock clock;
    ToneShape shape;
    {
        AudioKeyingLine line(clock, shape);
        line.open(&openSdlKeyingAudio);
        if (!line.failure().empty()) {
            unsetenv("SDL_AUDIODRIVER");
            std::filesystem::remove_all(folder);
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
    const std::vector<std::int16_t> samples = test::readRawSamples(file);
    std::filesystem::remove_all(folder);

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

class SilentFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "quiet"; }
};

TEST(AudioKeyingSdl, EveryElementHasItsExactLengthInSamplesUnderTheDiskDriver) {
    // The terminal's keyer at 2000 LPM on the real clock (a dot is 3 ms, 144 samples) keys
    // PARIS for 6 s into the line; SDL's disk driver writes what the device played, pacing its
    // buffers unevenly and running fast against the clock. The elements' lengths may not depend
    // on when the keying thread got to write an edge, so this holds on a busy machine too.
    const std::filesystem::path folder = ownFolder();
    ASSERT_FALSE(folder.empty());
    const auto file = folder / "keying.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    RealClock clock;
    ToneShape shape;
    constexpr int LPM = 2000;
    const std::string text = "PARIS ";
    std::vector<std::int64_t> due;
    std::vector<double> placed;
    long rebases = 0;
    AudioLatency latency;
    std::int64_t dotMicros = 0;
    {
        SilentFrontEnd frontEnd;
        Pc pc(clock, frontEnd);
        auto audio = std::make_unique<AudioKeyingLine>(clock, shape);
        audio->open(&openSdlKeyingAudio);
        if (!audio->failure().empty()) {
            unsetenv("SDL_AUDIODRIVER");
            std::filesystem::remove_all(folder);
            GTEST_SKIP() << audio->failure();
        }
        auto probeLine = std::make_unique<test::AudioPlacementProbe>(std::move(audio));
        test::AudioPlacementProbe& probe = *probeLine;
        pc.setKeyingLine(COM1_ADDRESS, std::move(probeLine));
        StationParameters station;
        station.msSpeedLpm = LPM;
        station.keyingPortAddress = COM1_ADDRESS;
        KeyingTiming timing;
        computeKeyingTiming(timing, LPM, station.cwIdSpeedLpm, station.speedIndex);
        dotMicros = timing.msDotMicros;
        const MachineClass machine = AT_CLASS;
        MorseKeyer keyer(pc, timing, machine, station);
        // As the terminal keys: at real-time priority where that is allowed (it keeps the
        // keying thread close to its timeline; the lengths do not depend on it).
        const int policy = ::sched_getscheduler(0);
        sched_param previous{};
        ::sched_getparam(0, &previous);
        sched_param keying{};
        keying.sched_priority = 10;
        ::sched_setscheduler(0, SCHED_FIFO, &keying);
        const std::int64_t end = clock.steadyMicros() + 6000000;
        while (clock.steadyMicros() < end) {
            for (char c : text) keyer.sendMsTextCharacter(c);
        }
        keyer.finishChain();
        ::sched_setscheduler(0, policy, &previous);
        rebases = keyer.rebases();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               probe.audio().latency().measuredEdges <
                   static_cast<std::int64_t>(probe.due.size())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        latency = probe.audio().latency();
        EXPECT_EQ(latency.lateEdges, 0) << "edges reached the line after their place was played";
        EXPECT_EQ(latency.measuredEdges, static_cast<std::int64_t>(probe.due.size()));
        due = probe.due;
        placed = probe.placed;
    }
    unsetenv("SDL_AUDIODRIVER");
    const std::vector<std::int16_t> samples = test::readRawSamples(file);
    if (std::getenv("TRELVIK_KEEP_KEYING_AUDIO") == nullptr) std::filesystem::remove_all(folder);

    const std::vector<test::FoundEdge> heard = test::toneEdges(samples, shape);
    // Where the stream begins in the recording (the driver may write silence before it).
    const double start =
        heard.empty() || placed.empty() ? 0.0 : heard.front().centreSample - placed.front();
    std::size_t same = 0;  // edges heard where they were placed, from the first
    while (same < std::min(heard.size(), placed.size()) &&
           std::fabs(heard[same].centreSample - start - placed[same]) <= 1.0) {
        ++same;
    }
    ASSERT_EQ(heard.size(), due.size())
        << "every edge keyed is heard, in " << samples.size() << " samples; the first " << same
        << " where they were placed, then heard at "
        << (same < heard.size() ? heard[same].centreSample - start : -1.0) << ", placed at "
        << (same < placed.size() ? placed[same] : -1.0);
    EXPECT_EQ(test::unsteadySamples(samples, shape, heard), 0)
        << "the tone's phase follows the stream's sample count: no buffer lost or doubled";
    const double perMicro = shape.sampleRate / 1e6;
    const double dotSamples = static_cast<double>(dotMicros) * perMicro;
    int wordGaps = 0;
    int wordGapsLonger = 0;
    double worstPlace = 0.0;
    double worstLength = 0.0;
    int off = 0;
    std::vector<KeyingEdge> played;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].down, i % 2 == 0) << "edge " << i;
        EXPECT_LT(heard[i].spread, 0.5) << "edge " << i << " is not a whole raised cosine";
        // Every edge is played where the line placed it.
        const double place = heard[i].centreSample - start - placed[i];
        worstPlace = std::max(worstPlace, std::fabs(place));
        played.push_back({std::llround(heard[i].centreSample / perMicro), heard[i].down ? 3 : 0});
        if (i + 1 == heard.size()) break;
        // And every element and gap is as long as the keyer's timeline made it, to the sample;
        // only word gaps may be longer, where the device's drift is absorbed.
        const double length = heard[i + 1].centreSample - heard[i].centreSample;
        const double intended = static_cast<double>(due[i + 1] - due[i]) * perMicro;
        const bool wordGap = i % 2 == 1 && intended >= 3.6 * dotSamples;
        if (wordGap) {
            ++wordGaps;
            if (length > intended + 1.0) ++wordGapsLonger;
            EXPECT_GE(length, intended - 1.0) << "word gap " << i << " shortened";
            continue;
        }
        worstLength = std::max(worstLength, std::fabs(length - intended));
        if (std::fabs(length - intended) > 1.0 && ++off <= 5) {
            ADD_FAILURE() << "stretch " << i << " played " << length << " samples, keyed "
                          << intended << " (" << intended / dotSamples << " dots)";
        }
    }
    std::printf(
        "%zu edges, the stream from sample %.2f of the recording; worst element %.3f samples off "
        "its length, worst edge %.3f samples off its "
        "place; %d of %d word gaps made longer; keyer rebased %ld chains; an edge's due time to "
        "its sample leaving the line %lld-%lld us\n",
        heard.size(), start, worstLength, worstPlace, wordGapsLonger, wordGaps, rebases,
        static_cast<long long>(latency.measuredMinMicros),
        static_cast<long long>(latency.measuredMaxMicros));
    EXPECT_EQ(off, 0) << "stretches more than a sample off their keyed length";
    EXPECT_LE(worstPlace, 1.0) << "samples between where an edge was placed and where it played";
    // The keyer's own timeline, unless it gave a chain up (a stall of many dots), is the
    // text's: it reads back as PARIS again and again.
    if (rebases == 0) {
        const std::vector<std::string> words = test::decodeMorse(played, {dotMicros});
        ASSERT_EQ(words.size(), 1U);
        std::string expected;
        while (expected.size() < words.front().size() + 1) expected += text;
        EXPECT_EQ(words.front() + " ", expected);
    }
}

}  // namespace
}  // namespace trelvik
