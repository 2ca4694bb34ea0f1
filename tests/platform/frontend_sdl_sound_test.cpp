// SPDX-License-Identifier: GPL-3.0-or-later
// The window's speaker: tone changes stamped on the program clock become samples at the same
// distances, through the voice alone and through SDL's disk audio driver.
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/frontend/sdl/sdl_audio.h"
#include "platform/frontend/sdl/sdl_window.h"
#include "platform/frontend/sdl/square_wave_voice.h"
#include "platform/sound/speaker.h"
#include "platform/time/clock.h"
#include "tests/platform/frontend_sound_samples.h"

namespace trelvik {
namespace {

constexpr int RATE = 44100;

std::int64_t samplesFor(double micros) {
    return std::llround(micros * RATE / 1.0e6);
}

TEST(SquareWaveVoice, TonesAndSilencesKeepTheProgramClocksLengths) {
    SquareWaveVoice voice(RATE, 1024);
    // 1000 Hz for 100 ms, 30 ms silent (a 32000 Hz pause), 440 Hz for 250 ms.
    voice.schedule(5'000'000, 1000.0);
    voice.schedule(5'100'000, SILENT_TONE_HZ);
    voice.schedule(5'130'000, 440.0);
    voice.schedule(5'380'000, 0.0);
    std::vector<std::int16_t> samples(RATE);
    // Made in device-sized pieces, as the callback would.
    for (std::size_t at = 0; at < samples.size(); at += 512) {
        voice.render(samples.data() + at,
                     static_cast<int>(std::min<std::size_t>(512, samples.size() - at)));
    }
    const auto tones = heardTones(samples, RATE);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].startSample, 1024) << "the timeline starts one lead after the buffer";
    EXPECT_NEAR(tones[0].lengthSamples, samplesFor(100'000), 1);
    EXPECT_NEAR(tones[0].frequencyHz, 1000.0, 5.0);
    EXPECT_NEAR(tones[1].startSample - (tones[0].startSample + tones[0].lengthSamples),
                samplesFor(30'000), 1);
    EXPECT_NEAR(tones[1].lengthSamples, samplesFor(250'000), 1);
    EXPECT_NEAR(tones[1].frequencyHz, 440.0, 2.0);
}

TEST(SquareWaveVoice, ALongSilenceStartsANewTimeline) {
    SquareWaveVoice voice(RATE, 100);
    voice.schedule(0, 500.0);
    voice.schedule(10'000, 0.0);
    std::vector<std::int16_t> samples(RATE * 2);
    voice.render(samples.data(), RATE);
    // Stamped 10 s later, but after a second of silence: played one lead from now.
    voice.schedule(10'010'000, 500.0);
    voice.schedule(10'020'000, 0.0);
    voice.render(samples.data() + RATE, RATE);
    const auto tones = heardTones(samples, RATE);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[1].startSample, RATE + 100);
    EXPECT_NEAR(tones[1].lengthSamples, samplesFor(10'000), 1);
}

TEST(SquareWaveVoice, InaudibleFrequenciesAreSilent) {
    for (const double hz : {0.0, -5.0, SILENT_TONE_HZ, 30000.0}) {
        SquareWaveVoice voice(RATE, 0);
        voice.schedule(0, hz);
        std::vector<std::int16_t> samples(4410);
        voice.render(samples.data(), static_cast<int>(samples.size()));
        EXPECT_TRUE(heardTones(samples, RATE).empty()) << hz;
    }
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

TEST(SdlSound, ATuneThroughTheDiskDriverHasItsNotesFrequenciesAndPauses) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("trelvik-disk-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SimulatedClock clock(0);
    std::vector<Note> notes = parseTune("T120 L8 ML O3 A P8 O2 A");
    {
        SdlWindowFrontEnd frontEnd(clock);
        ASSERT_EQ(frontEnd.error(), "");
        ASSERT_NE(frontEnd.audio(), nullptr);
        Speaker speaker(clock, frontEnd);
        // The whole tune is stamped before the device makes a sample of it, so the result
        // does not depend on how fast this machine runs the test. The device is paused, not
        // locked: scheduling takes the audio's own lock, which is always taken before SDL's.
        SDL_PauseAudioDevice(frontEnd.audio()->device(), 1);
        speaker.play(notes);
        speaker.tone(SILENT_TONE_HZ, 4.0);
        speaker.tone(880.0, 1.82);
        SDL_PauseAudioDevice(frontEnd.audio()->device(), 0);
        // The disk driver writes at the real rate: wait for the 1.1 s of the tune and a margin.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               (!std::filesystem::exists(file) ||
                std::filesystem::file_size(file) < 2u * RATE * 14 / 10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    const auto samples = readSamples(file);
    std::filesystem::remove(file);
    const auto tones = heardTones(samples, RATE);
    ASSERT_EQ(tones.size(), 3u);
    const double eighth = 250'000.0;
    EXPECT_NEAR(tones[0].frequencyHz, 440.0, 2.0);
    EXPECT_NEAR(tones[0].lengthSamples, samplesFor(eighth), 1);
    EXPECT_NEAR(tones[1].startSample - tones[0].startSample, samplesFor(2 * eighth), 1);
    EXPECT_NEAR(tones[1].frequencyHz, 220.0, 1.0);
    EXPECT_NEAR(tones[1].lengthSamples, samplesFor(eighth), 1);
    // Four ticks of the silent tone between the tune and the last beep.
    const double tick = 1.0e6 / TICKS_PER_SECOND;
    EXPECT_NEAR(tones[2].startSample - (tones[1].startSample + tones[1].lengthSamples),
                samplesFor(4 * tick), 1);
    EXPECT_NEAR(tones[2].frequencyHz, 880.0, 4.0);
    EXPECT_NEAR(tones[2].lengthSamples, samplesFor(1.82 * tick), 1);
}

// A device is closed after a silence (its thread would wake for every buffer of it); the next
// sound opens it again and is heard whole.
TEST(SdlSound, ADeviceClosedAfterASilenceOpensAgainForTheNextSound) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("trelvik-disk-audio-reopen-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    auto waitFor = [](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && !condition()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    {
        SdlAudio audio(std::chrono::milliseconds(50));
        ASSERT_TRUE(audio.opened()) << audio.problem();
        audio.schedule(0, 440.0);
        audio.schedule(100000, 0.0);
        ASSERT_TRUE(waitFor([&] { return audio.device() == 0; })) << "closed after the tone";
        // The disk driver starts its file again when the device opens.
        audio.schedule(1000000, 880.0);
        audio.schedule(1250000, 0.0);
        ASSERT_NE(audio.device(), 0u);
        ASSERT_TRUE(waitFor([&] { return audio.device() == 0; })) << "closed again after it";
    }
    unsetenv("SDL_AUDIODRIVER");
    const auto samples = readSamples(file);
    std::filesystem::remove(file);
    const auto tones = heardTones(samples, RATE);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].frequencyHz, 880.0, 4.0);
    EXPECT_NEAR(tones[0].lengthSamples, samplesFor(250000), 1);
    EXPECT_LT(tones[0].startSample, 4 * SdlAudio::BUFFER_SAMPLES)
        << "at once on a new timeline, not where the old one would put it";
}

}  // namespace
}  // namespace trelvik

#endif
