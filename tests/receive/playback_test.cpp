// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "receive/ping_decoder.h"
#include "receive/ping_finder.h"
#include "receive/power_spectrum.h"
#include "receive/slowed_playback.h"
#include "receive/spectrogram.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

// The strongest frequency of a stretch (a plain spectrum, for steady tones).
double loudestHz(const std::vector<float>& samples) {
    PowerSpectrum spectrum(4096);
    std::vector<float> power, sum(2049, 0.0f);
    for (std::size_t at = 0; at + 4096 <= samples.size(); at += 4096) {
        spectrum.compute(samples, at, power);
        for (std::size_t b = 0; b < power.size(); ++b) sum[b] += power[b];
    }
    const auto peak = std::max_element(sum.begin() + 1, sum.end()) - sum.begin();
    return static_cast<double>(peak) * test::TEST_RATE / 4096.0;
}

// The summed power spectrum of a stretch (4096-sample Hann frames), bin b at b rate / 4096 Hz.
std::vector<double> spectrumOf(const std::vector<float>& samples) {
    PowerSpectrum spectrum(4096);
    std::vector<float> power;
    std::vector<double> sum(2049, 0.0);
    for (std::size_t at = 0; at + 4096 <= samples.size(); at += 2048) {
        spectrum.compute(samples, at, power);
        for (std::size_t b = 0; b < power.size(); ++b) sum[b] += power[b];
    }
    return sum;
}

// The mean power per bin of a spectrum between two frequencies.
double meanPower(const std::vector<double>& spectrum, double lowHz, double highHz) {
    const auto bin = [](double hz) {
        return static_cast<std::size_t>(hz * 4096 / test::TEST_RATE);
    };
    double sum = 0.0;
    for (std::size_t b = bin(lowHz); b <= bin(highHz); ++b) sum += spectrum[b];
    return sum / static_cast<double>(bin(highHz) - bin(lowHz) + 1);
}

std::vector<float> whiteNoise(double seconds) {
    return renderPeriod({.sampleRate = test::TEST_RATE, .seconds = seconds, .noiseRms = 0.1}, {},
                        {});
}

TEST(SlowedPlayback, DefaultSlowdownBringsTheSpeedNear150Lpm) {
    const std::pair<int, int> cases[] = {{0, 2},     {150, 2},   {400, 3},   {1000, 7},
                                         {2000, 13}, {6000, 40}, {9600, 64}, {20000, 64}};
    for (auto [lpm, n] : cases) EXPECT_EQ(defaultSlowdown(lpm), n) << lpm;
}

// A tape slowed by N: N times longer, the pitch N times lower.
TEST(SlowedPlayback, TapeStretchesTimeAndLowersThePitch) {
    std::vector<float> tone(test::TEST_RATE);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f *
                  static_cast<float>(std::sin(2 * std::numbers::pi * 1600.0 * i / test::TEST_RATE));
    }
    const std::vector<float> slowed = tapeSlowed(tone, test::TEST_RATE, 0.25, 0.5, 4);
    EXPECT_EQ(slowed.size(), static_cast<std::size_t>(test::TEST_RATE / 2 * 4));
    EXPECT_NEAR(loudestHz(slowed), 400.0, 3.0);
    // Held to 2..64; a stretch outside the buffer is empty.
    EXPECT_EQ(tapeSlowed(tone, test::TEST_RATE, 0.0, 0.1, 1000).size(),
              static_cast<std::size_t>(test::TEST_RATE / 10 * 64));
    EXPECT_TRUE(tapeSlowed(tone, test::TEST_RATE, 5.0, 1.0, 4).empty());
}

// Noise slowed as a tape fills the slowed band evenly and leaves nothing above it (linear
// interpolation leaves images of the noise there, 20-30 dB down).
TEST(SlowedPlayback, TapeOfNoiseHasNoImagesAboveTheSlowedBand) {
    const std::vector<float> noise = whiteNoise(2.0);
    for (int n : {4, 13}) {
        SCOPED_TRACE(n);
        const std::vector<float> slowed = tapeSlowed(noise, test::TEST_RATE, 0.5, 1.0, n);
        ASSERT_EQ(slowed.size(), static_cast<std::size_t>(test::TEST_RATE * n));
        const std::vector<double> spectrum = spectrumOf(slowed);
        const double band = test::TEST_RATE / (2.0 * n);
        const double inside = meanPower(spectrum, 0.1 * band, 0.9 * band);
        // The white noise stays white inside the band: its two halves equally loud.
        EXPECT_NEAR(meanPower(spectrum, 0.1 * band, 0.5 * band) / inside, 1.0, 0.1);
        EXPECT_LT(meanPower(spectrum, 1.1 * band, test::TEST_RATE / 2.0 - 10.0) / inside, 1e-6);
    }
}

// Pitch kept: the ping's tone at the replay pitch, its noise and fading slowed around it as on
// a tape, and nothing of the input far from the tone.
TEST(SlowedPlayback, PitchKeptPutsThePingsToneAtTheReplayPitch) {
    const int lpm = 2000;
    const ModelPing burst{
        .startSeconds = 0.5, .peakSnrDb = 15.0, .overdense = true, .lengthSeconds = 1.2, .seed = 3};
    const std::vector<float> samples = test::burstPeriod(lpm, 3.0, burst);
    const int n = 13;
    const std::vector<float> slowed =
        pitchKeptSlowed(samples, test::TEST_RATE, 0.5, 1.2, n, 800.0, 700.0);
    ASSERT_EQ(slowed.size(), static_cast<std::size_t>(1.2 * test::TEST_RATE) * n);
    EXPECT_NEAR(loudestHz(slowed), 700.0, 3.0);
    // As a tape would have it, the keying and the noise 400 Hz either side of the tone come out
    // 400 / n Hz either side of the pitch; far from the pitch there is nothing.
    const std::vector<double> spectrum = spectrumOf(slowed);
    const double near = meanPower(spectrum, 700.0 - 400.0 / n, 700.0 + 400.0 / n);
    EXPECT_LT(meanPower(spectrum, 1100.0, 5000.0) / near, 1e-6);
    EXPECT_LT(meanPower(spectrum, 20.0, 300.0) / near, 1e-6);
    // A pitch of noise alone keeps its evenness around the replay pitch.
    const std::vector<float> noise =
        pitchKeptSlowed(whiteNoise(2.0), test::TEST_RATE, 0.5, 1.0, n, 800.0, 700.0);
    const std::vector<double> heard = spectrumOf(noise);
    EXPECT_NEAR(meanPower(heard, 660.0, 690.0) / meanPower(heard, 710.0, 740.0), 1.0, 0.15);
    // A tone the recording cannot hold, or a pitch the output cannot, gives nothing.
    EXPECT_TRUE(pitchKeptSlowed(samples, test::TEST_RATE, 0.5, 1.2, n, 7000.0, 700.0).empty());
    EXPECT_TRUE(pitchKeptSlowed(samples, test::TEST_RATE, 0.5, 1.2, n, 800.0, 9000.0).empty());
}

// Re-keyed: a clean 700 Hz tone whose keying reads back as the ping's text at the slowed speed.
TEST(SlowedPlayback, RekeyedToneKeepsThePitchAndTheKeying) {
    const int lpm = 2000;
    const ModelPing burst{
        .startSeconds = 0.5, .peakSnrDb = 15.0, .overdense = true, .lengthSeconds = 1.2, .seed = 3};
    const std::vector<float> samples = test::burstPeriod(lpm, 3.0, burst);
    FinderSettings settings;
    settings.partnerLpm = lpm;
    const PeriodPings found = findPings(samples, test::TEST_RATE, settings);
    ASSERT_EQ(found.pings.size(), 1u);
    const Ping& ping = found.pings[0];

    const int n = 8;
    const std::vector<float> slowed =
        rekeyedSlowed(samples, test::TEST_RATE, ping.startSeconds, ping.lengthSeconds,
                      {.toneHz = found.toneHz, .partnerLpm = lpm, .slowdown = n});
    EXPECT_EQ(slowed.size(), static_cast<std::size_t>(ping.lengthSeconds * test::TEST_RATE) * n);
    EXPECT_NEAR(loudestHz(slowed), REKEYED_PITCH_HZ, 3.0);
    float loudest = 0.0f;
    for (float s : slowed) loudest = std::max(loudest, std::abs(s));
    EXPECT_NEAR(loudest, 0.5f, 0.05f);
    // No click: no step between neighbouring samples larger than the tone itself makes.
    float step = 0.0f;
    for (std::size_t i = 1; i < slowed.size(); ++i)
        step = std::max(step, std::abs(slowed[i] - slowed[i - 1]));
    EXPECT_LT(step, 0.5f * 2 * std::numbers::pi * REKEYED_PITCH_HZ / test::TEST_RATE * 1.05);

    // Read back by ear: the slowed tone at the slowed speed in a little noise, with as much
    // noise alone before and after it (the noise floor is what most of a period is).
    const double seconds = slowed.size() / double(test::TEST_RATE);
    std::vector<float> heard = renderPeriod(
        {.sampleRate = test::TEST_RATE, .seconds = 3 * seconds, .noiseRms = 0.01}, {}, {});
    for (std::size_t i = 0; i < slowed.size(); ++i) heard[slowed.size() + i] += slowed[i];
    const Ping whole = test::stretchAt(seconds, seconds, REKEYED_PITCH_HZ);
    const DecodedText readBack = decodePing(heard, test::TEST_RATE, whole, lpm / n);
    EXPECT_NE(readBack.text.find("AB1CD"), std::string::npos) << readBack.text;
}

// The strip shows the ping bright at the tone's row in the ping's columns, and noise elsewhere.
TEST(Spectrogram, PingIsBrightAtItsToneAndTime) {
    const ModelPing burst{
        .startSeconds = 6.0, .peakSnrDb = 12.0, .overdense = true, .lengthSeconds = 0.5, .seed = 2};
    const std::vector<float> samples = test::burstPeriod(2000, 10.0, burst);
    const Spectrogram strip = makeSpectrogram(samples, test::TEST_RATE, 800.0, 1000.0, 100, 40);
    ASSERT_EQ(strip.columns, 100);
    ASSERT_EQ(strip.rows, 40);
    ASSERT_EQ(strip.levelsDb.size(), 4000u);
    EXPECT_DOUBLE_EQ(strip.lowestHz, 300.0);
    EXPECT_DOUBLE_EQ(strip.rowHz, 25.0);
    EXPECT_EQ(strip.columnOf(6.2), 62);
    EXPECT_EQ(strip.columnOf(-1.0), 0);
    EXPECT_EQ(strip.columnOf(99.0), 99);
    const int toneRow = 20;  // 800 Hz
    EXPECT_GT(strip.at(62, toneRow), 10.0f);
    EXPECT_LT(strip.at(30, toneRow), 6.0f);
    EXPECT_LT(strip.at(62, 2), 6.0f);
    EXPECT_TRUE(makeSpectrogram({}, test::TEST_RATE, 800.0, 1000.0, 100, 40).levelsDb.empty());
}

}  // namespace
}  // namespace trelvik
