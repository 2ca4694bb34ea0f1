// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/tone_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "receive/power_spectrum.h"

namespace trelvik {

namespace {
// Frames of about 30 ms: short enough that a short ping fills a good part of one, with bins
// of 25-30 Hz, well inside the keying's own bandwidth.
constexpr double FRAMES_PER_SECOND = 32.0;
// A frame whose middle line stands this far over the lines' medians is lifted as a whole.
constexpr float CLICK_RATIO = 1.5f;
}  // namespace

double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz) {
    // A frame needs a few samples.
    if (sampleRate < 8 * FRAMES_PER_SECOND) return 0.0;
    const int size = powerOfTwoAtLeast(sampleRate / FRAMES_PER_SECOND);
    const std::size_t hop = static_cast<std::size_t>(size / 2);
    if (samples.size() < static_cast<std::size_t>(size)) return 0.0;
    const std::size_t frames = (samples.size() - static_cast<std::size_t>(size)) / hop + 1;
    const double binHz = static_cast<double>(sampleRate) / size;
    highestHz = std::min(highestHz, 0.45 * sampleRate);
    const int low = std::max(1, static_cast<int>(std::floor(lowestHz / binHz)));
    const int high = std::max(low + 2, static_cast<int>(std::ceil(highestHz / binHz)));
    const std::size_t width = static_cast<std::size_t>(std::min(high, size / 2) - low + 1);
    if (width < 3) return 0.0;

    PowerSpectrum spectrum(size);
    std::vector<float> power;
    std::vector<float> table(frames * width);
    for (std::size_t f = 0; f < frames; ++f) {
        spectrum.compute(samples, f * hop, power);
        std::copy_n(power.begin() + low, width,
                    table.begin() + static_cast<std::ptrdiff_t>(f * width));
    }
    std::vector<float> median(width);
    std::vector<float> column(frames);
    for (std::size_t b = 0; b < width; ++b) {
        for (std::size_t f = 0; f < frames; ++f) column[f] = table[f * width + b];
        auto middle = column.begin() + static_cast<std::ptrdiff_t>(frames / 2);
        std::nth_element(column.begin(), middle, column.end());
        median[b] = std::max(*middle, 1e-30f);
    }

    // Each line's largest ratio over its median (smoothed over three bins) in any frame: the
    // strongest burst names the pitch, and a single short ping is enough.
    std::vector<double> score(width, 0.0);
    std::vector<std::size_t> bestFrame(width, 0);
    std::vector<float> ratio(width), sorted(width);
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t b = 0; b < width; ++b) ratio[b] = table[f * width + b] / median[b];
        // A click or a crash of static lifts every line of its frame alike: each frame is
        // measured against its own middle line, so only a narrow line stands out.
        sorted = ratio;
        auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(width / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        const float level = std::max(1.0f, *middle / CLICK_RATIO);
        for (float& r : ratio) r /= level;
        for (std::size_t b = 0; b < width; ++b) {
            const float left = ratio[b > 0 ? b - 1 : b];
            const float right = ratio[b + 1 < width ? b + 1 : b];
            const float smooth = (left + ratio[b] + right) / 3.0f;
            if (smooth > score[b]) {
                score[b] = smooth;
                bestFrame[b] = f;
            }
        }
    }
    const std::size_t peak =
        static_cast<std::size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    // Between bins: a parabola through the logarithms of the winning frame's three powers.
    double offset = 0.0;
    if (peak > 0 && peak + 1 < width) {
        const float* row = &table[bestFrame[peak] * width];
        const double a = std::log(row[peak - 1] + 1e-30), b = std::log(row[peak] + 1e-30),
                     c = std::log(row[peak + 1] + 1e-30);
        const double denominator = a - 2.0 * b + c;
        if (denominator < 0.0) offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
    }
    return (static_cast<double>(low) + static_cast<double>(peak) + offset) * binHz;
}

}  // namespace trelvik
