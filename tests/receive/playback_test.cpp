// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "receive/ping_decoder.h"
#include "receive/ping_finder.h"
#include "receive/power_spectrum.h"
#include "receive/rekeyed_playback.h"
#include "receive/slowed_playback.h"
#include "receive/spectrogram.h"
#include "testing/morse_decoder.h"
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

// The key-down stretches of a re-keyed tone whose pitch has a whole number of samples a
// period, in samples (real numbers): the tone brought down by its own phase and averaged over
// one period gives its amplitude (to within a sample or two at an edge, where the amplitude
// moves within the period), and an edge is where that crosses half the level.
struct KeyedStretch {
    double from = 0.0;
    double to = 0.0;
};
std::vector<KeyedStretch> keyedStretches(const std::vector<float>& tone, int period, float level) {
    const double turn = 2.0 * std::numbers::pi / period;
    std::vector<double> amplitude(tone.size(), 0.0);
    double sum = 0.0;
    for (std::size_t s = 0; s < tone.size(); ++s) {
        sum += 2.0 * tone[s] * std::sin(turn * static_cast<double>(s));
        if (s >= static_cast<std::size_t>(period)) {
            const std::size_t gone = s - static_cast<std::size_t>(period);
            sum -= 2.0 * tone[gone] * std::sin(turn * static_cast<double>(gone));
        }
        // The mean of the period ending at s stands for its middle.
        if (s + 1 >= static_cast<std::size_t>(period)) amplitude[s - period / 2] = sum / period;
    }
    std::vector<KeyedStretch> out;
    const double half = level / 2.0;
    for (std::size_t s = 1; s < amplitude.size(); ++s) {
        const bool up = amplitude[s - 1] < half && amplitude[s] >= half;
        const bool down = amplitude[s - 1] >= half && amplitude[s] < half;
        if (!up && !down) continue;
        const double at = static_cast<double>(s - 1) +
                          (half - amplitude[s - 1]) / (amplitude[s] - amplitude[s - 1]);
        if (up) out.push_back({at, at});
        if (down && !out.empty()) out.back().to = at;
    }
    return out;
}

// The one ping the finder finds (an empty one, and a failure, when it finds none or more).
Ping onlyPing(const std::vector<float>& samples, int rate, int lpm) {
    FinderSettings settings;
    settings.partnerLpm = lpm;
    const PeriodPings found = findPings(samples, rate, settings);
    EXPECT_EQ(found.pings.size(), 1u);
    return found.pings.size() == 1 ? found.pings[0] : Ping{};
}

// A ping's text as a clean-CW reader should copy it: codes that are no character and blanks
// are word gaps.
std::string copyable(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool gap = c == ' ' || c == '*';
        if (gap && (out.empty() || out.back() == ' ')) continue;
        out.push_back(gap ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Re-keyed from the decoded text of a noisy, fading ping: every element and gap exactly N times
// the ping's own dot (also where the dot is no whole number of samples), one level throughout,
// and a clean-CW decoder copies the ping's text from it.
TEST(SlowedPlayback, RekeyedPingIsExactInSlowedDotsAndCopiesAsItsText) {
    struct Case {
        int rate;
        int lpm;
        int slowdown;
    };
    for (const Case c : {Case{test::TEST_RATE, 2000, 8}, Case{11025, 2200, 11}}) {
        SCOPED_TRACE(c.lpm);
        const ModelPing burst{.startSeconds = 0.5,
                              .peakSnrDb = 15.0,
                              .overdense = true,
                              .lengthSeconds = 1.2,
                              .seed = 3};
        const std::vector<float> samples = test::burstPeriod(c.lpm, 3.0, burst, c.rate);
        const Ping ping = onlyPing(samples, c.rate, c.lpm);
        ASSERT_NE(ping.text.find("AB1CD"), std::string::npos) << ping.text;

        // A pitch of a whole number of samples a period, for measuring the edges.
        const int period = 16;
        const std::vector<float> slowed = rekeyedSlowed(
            samples, c.rate, ping.startSeconds, ping.lengthSeconds, std::span<const Ping>(&ping, 1),
            {.slowdown = c.slowdown, .pitchHz = double(c.rate) / period});
        EXPECT_GE(slowed.size(), static_cast<std::size_t>(ping.lengthSeconds * c.rate) *
                                     static_cast<std::size_t>(c.slowdown));
        const double dot = c.slowdown * 6.0 / ping.lpm * c.rate;  // samples
        // The measurement's own error: 3 samples, 1 % of a slowed dot (the noisy decisions
        // replayed were 20-30 % off).
        const double within = 3.0 / dot;
        const std::vector<KeyedStretch> keyed = keyedStretches(slowed, period, 0.5f);
        ASSERT_GT(keyed.size(), 20u);
        std::vector<KeyingEdge> edges;
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const double mark = (keyed[i].to - keyed[i].from) / dot;
            EXPECT_NEAR(mark, std::round(mark), within) << i;
            EXPECT_TRUE(std::round(mark) == 1.0 || std::round(mark) == 3.0) << mark;
            if (i > 0) {
                const double gap = (keyed[i].from - keyed[i - 1].to) / dot;
                EXPECT_NEAR(gap, std::round(gap), within) << i;
                EXPECT_TRUE(std::round(gap) == 1.0 || std::round(gap) == 3.0 ||
                            std::round(gap) == 7.0)
                    << gap;
            }
            const auto micros = [&](double at) {
                return static_cast<std::int64_t>(std::llround(at * 1e6 / c.rate));
            };
            edges.push_back({micros(keyed[i].from), 1});
            edges.push_back({micros(keyed[i].to), 0});
        }
        const std::vector<std::string> copied =
            test::decodeMorse(edges, {std::llround(dot * 1e6 / c.rate)}, 60000000);
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied[0], copyable(ping.text));
        // One level: every mark's middle at the set amplitude.
        for (const KeyedStretch& k : keyed) {
            float peak = 0.0f;
            const auto mid = static_cast<std::size_t>((k.from + k.to) / 2);
            for (std::size_t s = mid - period; s < mid + period; ++s)
                peak = std::max(peak, std::abs(slowed[s]));
            EXPECT_NEAR(peak, 0.5f, 0.005f);
        }
    }
}

// The fade as an option; the pitch; no click; pings keyed at their slowed places; nothing
// keyed from a ping without text.
TEST(SlowedPlayback, RekeyedFollowsTheFadeOnlyWhenToldAndKeysEachPingInItsPlace) {
    const int lpm = 2000;
    const ModelPing burst{
        .startSeconds = 0.5, .peakSnrDb = 18.0, .overdense = false, .decaySeconds = 0.4, .seed = 5};
    const std::vector<float> samples = test::burstPeriod(lpm, 3.0, burst);
    const Ping ping = onlyPing(samples, test::TEST_RATE, lpm);
    ASSERT_GT(ping.text.size(), 4u) << ping.text;
    const int n = 8;
    const auto peaks = [&](const std::vector<float>& tone) {
        std::vector<float> out;
        for (const KeyedStretch& k : keyedStretches(tone, 16, 0.02f)) {
            float peak = 0.0f;
            for (auto s = static_cast<std::size_t>(k.from); s < static_cast<std::size_t>(k.to); ++s)
                peak = std::max(peak, std::abs(tone[s]));
            out.push_back(peak);
        }
        return out;
    };
    const std::span<const Ping> one(&ping, 1);
    const std::vector<float> steady =
        rekeyedSlowed(samples, test::TEST_RATE, 0.0, 3.0, one, {.slowdown = n, .pitchHz = 750.0});
    const std::vector<float> fading =
        rekeyedSlowed(samples, test::TEST_RATE, 0.0, 3.0, one,
                      {.slowdown = n, .pitchHz = 750.0, .followFade = true});
    const std::vector<float> steadyPeaks = peaks(steady), fadingPeaks = peaks(fading);
    ASSERT_FALSE(fadingPeaks.empty());
    EXPECT_NEAR(*std::min_element(steadyPeaks.begin(), steadyPeaks.end()), 0.5f, 0.005f);
    EXPECT_NEAR(*std::max_element(fadingPeaks.begin(), fadingPeaks.end()), 0.5f, 0.005f);
    // The decaying ping's last marks are well below its first.
    EXPECT_LT(fadingPeaks.back(), 0.6f * fadingPeaks.front());

    const std::vector<float> tone = rekeyedSlowed(samples, test::TEST_RATE, ping.startSeconds,
                                                  ping.lengthSeconds, one, {.slowdown = n});
    EXPECT_NEAR(loudestHz(tone), REKEYED_PITCH_HZ, 3.0);
    float step = 0.0f;
    for (std::size_t i = 1; i < tone.size(); ++i)
        step = std::max(step, std::abs(tone[i] - tone[i - 1]));
    EXPECT_LT(step, 0.5f * 2 * std::numbers::pi * REKEYED_PITCH_HZ / test::TEST_RATE * 1.05);

    // The same ping twice, the second 0.1 s later: slowed, their keying would overlap, so the
    // second follows a word gap after the first; the stretch's place of the first is kept.
    Ping later = ping;
    for (double& t : later.characterStarts) t += 0.1;
    for (double& t : later.characterEnds) t += 0.1;
    const std::vector<Ping> two = {ping, later};
    const std::vector<KeyedStretch> once = keyedStretches(steady, 16, 0.5f);
    const std::vector<KeyedStretch> twice = keyedStretches(
        rekeyedSlowed(samples, test::TEST_RATE, 0.0, 3.0, two, {.slowdown = n, .pitchHz = 750.0}),
        16, 0.5f);
    ASSERT_EQ(twice.size(), 2 * once.size());
    const double dot = n * 6.0 / ping.lpm * test::TEST_RATE;
    EXPECT_NEAR(once.front().from, ping.characterStarts.front() * n * test::TEST_RATE, 3.0);
    EXPECT_NEAR(twice[once.size()].from - twice[once.size() - 1].to, 7.0 * dot, 3.0);
    // Outside the stretch, or without text or speed, nothing is keyed: silence N times as long.
    Ping blank = ping;
    blank.text.clear();
    blank.characterStarts.clear();
    blank.characterEnds.clear();
    for (const auto& [from, pings] :
         {std::pair{2.0, std::vector<Ping>{ping}}, std::pair{0.0, std::vector<Ping>{blank}}}) {
        const std::vector<float> quiet =
            rekeyedSlowed(samples, test::TEST_RATE, from, 1.0, pings, {.slowdown = n});
        EXPECT_EQ(quiet.size(), static_cast<std::size_t>(test::TEST_RATE * n));
        EXPECT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0.0f);
    }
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
