// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/spectrogram.h"

#include <algorithm>
#include <cmath>

#include "receive/power_spectrum.h"

namespace trelvik {

namespace {
// Frames no longer than this, so a short ping is not smeared over a long frame.
constexpr double LONGEST_FRAME_SECONDS = 0.05;
// Held under both the median and each cell before the logarithm: in digital silence both are zero,
// and the quotient would be undefined. A silent strip comes out as 0 dB throughout.
constexpr float FLOOR_POWER = 1e-20f;
}  // namespace

int Spectrogram::columnOf(double seconds) const {
    // An empty strip has no last column, and clamping to 0 .. -1 would be undefined.
    if (columns <= 0 || columnSeconds <= 0.0) return 0;
    const int c = static_cast<int>(std::floor(seconds / columnSeconds));
    return std::clamp(c, 0, columns - 1);
}

Spectrogram makeSpectrogram(std::span<const float> samples, int sampleRate, double centreHz,
                            double spanHz, int columns, int rows) {
    Spectrogram strip;
    if (sampleRate <= 0 || columns <= 0 || rows <= 0 || spanHz <= 0.0 || samples.empty()) {
        return strip;
    }
    strip.columns = columns;
    strip.rows = rows;
    strip.columnSeconds = static_cast<double>(samples.size()) / sampleRate / columns;
    strip.rowHz = spanHz / rows;
    // A span reaching below 0 Hz moves up whole and keeps its height: centre 100 and span 400 give
    // 0 .. 400, not -100 .. 300.
    strip.lowestHz = std::max(0.0, centreHz - 0.5 * spanHz);
    const int longest = powerOfTwoAtLeast(LONGEST_FRAME_SECONDS * sampleRate);
    // Fine rows ask for long frames, the time limit for short ones, and the shorter wins. At 12000
    // Hz, 5 Hz rows ask for 2400 samples but the limit for 600, so several rows share a bin.
    const int size = std::min(longest, powerOfTwoAtLeast(sampleRate / strip.rowHz));
    PowerSpectrum spectrum(size);
    const double binHz = static_cast<double>(sampleRate) / size;
    const std::size_t hop = static_cast<std::size_t>(std::max(1, size / 2));
    const double columnSamples = static_cast<double>(samples.size()) / columns;

    strip.levelsDb.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0.0f);
    std::vector<float> power;
    std::vector<double> sum(static_cast<std::size_t>(rows));
    for (int c = 0; c < columns; ++c) {
        const std::size_t begin = static_cast<std::size_t>(c * columnSamples);
        // At least one start per column, even with more columns than samples.
        const std::size_t end =
            std::max(begin + 1, static_cast<std::size_t>((c + 1) * columnSamples));
        std::fill(sum.begin(), sum.end(), 0.0);
        int frames = 0;
        for (std::size_t at = begin; at < end; at += hop) {
            // Frames are centred on their start point, so the first and last reach outside.
            const std::size_t first = at > hop ? at - hop : 0;
            spectrum.compute(samples, first, power);
            ++frames;
            for (int r = 0; r < rows; ++r) {
                const double hz = strip.lowestHz + (r + 0.5) * strip.rowHz;
                // The row's middle read between two bins: bin 10.25 takes 0.75 of bin 10 and 0.25
                // of bin 11. Rows above the top bin repeat it.
                const double bin =
                    std::clamp(hz / binHz, 0.0, static_cast<double>(power.size() - 1));
                const std::size_t b = static_cast<std::size_t>(bin);
                const double frac = bin - static_cast<double>(b);
                const float next = b + 1 < power.size() ? power[b + 1] : power[b];
                sum[static_cast<std::size_t>(r)] += power[b] * (1.0 - frac) + next * frac;
            }
        }
        for (int r = 0; r < rows; ++r) {
            strip.levelsDb[static_cast<std::size_t>(c * rows + r)] =
                static_cast<float>(sum[static_cast<std::size_t>(r)] / std::max(1, frames));
        }
    }
    // A copy, because finding the median reorders the values. Marks filling less than half the
    // cells leave it at the noise.
    std::vector<float> sorted = strip.levelsDb;
    auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const float floorPower = std::max(*middle, FLOOR_POWER);
    // Decibels come last, after averaging plain power: 100 times the median gives 20 dB.
    for (float& v : strip.levelsDb) v = 10.0f * std::log10(std::max(v, FLOOR_POWER) / floorPower);
    return strip;
}

}  // namespace trelvik
