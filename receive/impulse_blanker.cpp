// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/impulse_blanker.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace trelvik {

namespace {
// The noise is measured in blocks this long (its median: clicks hardly move it).
constexpr double NOISE_BLOCK_SECONDS = 0.05;
// The tone's own amplitude is measured over this window on either side of a sample, leaving out
// the stretch a click lasts.
constexpr double TONE_WINDOW_SECONDS = 0.003;
constexpr double CLICK_STRETCH_SECONDS = 0.0004;
// A sample is a click's above NOISE_TIMES the noise rms plus TONE_TIMES the tone's amplitude.
// Gaussian noise passes 5 rms once in two million samples.
constexpr double NOISE_TIMES = 5.0;
constexpr double TONE_TIMES = 2.5;
// Blanked around a click's samples: its rise before, its ringing after.
constexpr double GUARD_BEFORE_SECONDS = 0.0001;
constexpr double GUARD_AFTER_SECONDS = 0.0005;
constexpr std::size_t BLANKER_OSCILLATOR_RESET = 4096;
// The median of |x| of Gaussian noise is 0.674 rms.
constexpr double MEDIAN_OF_RMS = 0.6745;
}  // namespace

BlankedSamples blankImpulses(std::span<const float> samples, int sampleRate, double toneHz) {
    BlankedSamples out;
    out.samples.assign(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    if (sampleRate <= 0 || n == 0) return out;
    const std::size_t block =
        std::max<std::size_t>(1, static_cast<std::size_t>(NOISE_BLOCK_SECONDS * sampleRate));
    std::vector<float> noise((n + block - 1) / block);
    std::vector<float> magnitudes;
    for (std::size_t b = 0; b < noise.size(); ++b) {
        const std::size_t from = b * block, to = std::min(n, from + block);
        magnitudes.assign(to - from, 0.0f);
        for (std::size_t i = from; i < to; ++i) magnitudes[i - from] = std::abs(samples[i]);
        auto middle = magnitudes.begin() + static_cast<std::ptrdiff_t>(magnitudes.size() / 2);
        std::nth_element(magnitudes.begin(), middle, magnitudes.end());
        noise[b] = static_cast<float>(*middle / MEDIAN_OF_RMS);
    }
    // The tone's amplitude beside the sample: twice the mean of the samples turned down by the
    // tone over a window on either side, leaving out the click's own stretch around the sample;
    // the larger side counts (inside a mark at least one side holds the tone). Running sums in a
    // ring hold what the two windows need.
    const std::size_t window =
        std::max<std::size_t>(1, static_cast<std::size_t>(TONE_WINDOW_SECONDS * sampleRate));
    const std::size_t gap = static_cast<std::size_t>(CLICK_STRETCH_SECONDS * sampleRate);
    const std::size_t reach = gap + window;
    const double w = -2.0 * std::numbers::pi * toneHz / sampleRate;
    const bool toneKnown = toneHz > 0.0;
    // Without a pitch the reference is the samples' own power.
    // Called for i = 0, 1, 2, ... in turn: the oscillator steps, and is set exactly again now
    // and then so rounding cannot build up.
    // (Counters instead of i % size: a division a sample was most of the blanker's time.)
    const std::complex<double> step = std::polar(1.0, w);
    std::complex<double> oscillator;
    std::size_t untilReset = 0;
    const auto turned = [&](std::size_t i) -> std::complex<double> {
        if (i >= n) return {};
        const double x = samples[i];
        if (!toneKnown) return x * x;
        if (untilReset == 0) {
            oscillator =
                std::polar(1.0, std::fmod(w * static_cast<double>(i), 2.0 * std::numbers::pi));
            untilReset = BLANKER_OSCILLATOR_RESET;
        }
        --untilReset;
        const std::complex<double> z = x * oscillator;
        oscillator *= step;
        return z;
    };
    const std::size_t ringSize = 2 * reach + 2;
    std::vector<std::complex<double>> sums(ringSize);  // sums[i % size]: samples [0, i)
    const auto sumTo = [&](std::size_t i) { return sums[i % ringSize]; };
    std::size_t ringAt = 0;  // i % ringSize
    const auto amplitude = [&](std::complex<double> sum) {
        const double mean = std::sqrt(std::norm(sum)) / static_cast<double>(window);
        return toneKnown ? 2.0 * mean : std::sqrt(2.0 * mean);
    };
    std::vector<bool> blank(n, false);
    const auto before = static_cast<std::size_t>(GUARD_BEFORE_SECONDS * sampleRate);
    const auto after = static_cast<std::size_t>(GUARD_AFTER_SECONDS * sampleRate);
    std::complex<double> total;
    for (std::size_t i = 0; i < n + reach + 1; ++i) {
        sums[ringAt] = total;
        if (++ringAt == ringSize) ringAt = 0;
        total += turned(i);
        if (i < reach + 1) continue;
        // Sample k's right window [k + gap + 1, k + reach + 1) is complete now.
        const std::size_t k = i - reach - 1;
        // Most samples stand below the noise's part of the limit alone.
        const double noiseLimit = NOISE_TIMES * noise[k / block];
        if (std::abs(samples[k]) <= noiseLimit) continue;
        const double right = amplitude(sumTo(k + reach + 1) - sumTo(k + gap + 1));
        const double left = k >= reach ? amplitude(sumTo(k - gap) - sumTo(k - reach)) : right;
        const double limit = noiseLimit + TONE_TIMES * std::max(left, right);
        if (std::abs(samples[k]) <= limit) continue;
        const std::size_t from = k > before ? k - before : 0;
        std::fill(blank.begin() + static_cast<std::ptrdiff_t>(from),
                  blank.begin() + static_cast<std::ptrdiff_t>(std::min(n, k + after + 1)), true);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!blank[k]) continue;
        out.samples[k] = 0.0f;
        ++out.blanked;
    }
    return out;
}

}  // namespace trelvik
