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
// A frame adds to a line's score what it stands above this over the line's median: noise alone
// seldom gets there.
constexpr float BURST_RATIO = 4.0f;
// Candidates at least this many bins apart; at most this many kept.
constexpr std::size_t CANDIDATE_SPACING_BINS = 3;
constexpr std::size_t MOST_CANDIDATES = 4;
}  // namespace

std::vector<ToneCandidate> findToneCandidates(std::span<const float> samples, int sampleRate,
                                              double lowestHz, double highestHz) {
    std::vector<ToneCandidate> out;
    // A frame needs a few samples.
    if (sampleRate < 8 * FRAMES_PER_SECOND) return out;
    const int size = powerOfTwoAtLeast(sampleRate / FRAMES_PER_SECOND);
    const std::size_t hop = static_cast<std::size_t>(size / 2);
    if (samples.size() < static_cast<std::size_t>(size)) return out;
    const std::size_t frames = (samples.size() - static_cast<std::size_t>(size)) / hop + 1;
    const double binHz = static_cast<double>(sampleRate) / size;
    highestHz = std::min(highestHz, 0.45 * sampleRate);
    const int low = std::max(1, static_cast<int>(std::floor(lowestHz / binHz)));
    const int high = std::max(low + 2, static_cast<int>(std::ceil(highestHz / binHz)));
    const std::size_t width = static_cast<std::size_t>(std::min(high, size / 2) - low + 1);
    if (width < 3) return out;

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

    // How far each line's median stands over the band's: a station heard all period.
    std::vector<float> sortedMedians = median;
    auto bandMiddle = sortedMedians.begin() + static_cast<std::ptrdiff_t>(width / 2);
    std::nth_element(sortedMedians.begin(), bandMiddle, sortedMedians.end());
    const float band = std::max(*bandMiddle, 1e-30f);

    // Each line's bursts over its median (smoothed over three bins), summed over the frames
    // where they stand well over it, and the frame where it stands highest.
    std::vector<double> score(width, 0.0), highest(width, 0.0);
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
            if (smooth > BURST_RATIO) score[b] += smooth - BURST_RATIO;
            if (smooth > highest[b]) {
                highest[b] = smooth;
                bestFrame[b] = f;
            }
        }
    }
    for (std::size_t b = 0; b < width; ++b) score[b] /= std::max(1.0f, median[b] / band);
    // The candidates: the best line, then the best of those not beside one taken.
    std::vector<std::size_t> order(width);
    for (std::size_t b = 0; b < width; ++b) order[b] = b;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
    // Where no line stands well over its median, the one that stands highest in any frame.
    if (score[order.front()] <= 0.0) {
        order.front() = static_cast<std::size_t>(std::max_element(highest.begin(), highest.end()) -
                                                 highest.begin());
    }
    std::vector<std::size_t> taken;
    for (std::size_t peak : order) {
        if (taken.size() >= MOST_CANDIDATES || (!taken.empty() && score[peak] <= 0.0)) break;
        const bool beside = std::any_of(taken.begin(), taken.end(), [peak](std::size_t t) {
            return (peak > t ? peak - t : t - peak) < CANDIDATE_SPACING_BINS;
        });
        if (beside) continue;
        taken.push_back(peak);
        // Between bins: a parabola through the logarithms of the highest frame's three powers.
        double offset = 0.0;
        if (peak > 0 && peak + 1 < width) {
            const float* row = &table[bestFrame[peak] * width];
            const double a = std::log(row[peak - 1] + 1e-30), b = std::log(row[peak] + 1e-30),
                         c = std::log(row[peak + 1] + 1e-30);
            const double denominator = a - 2.0 * b + c;
            if (denominator < 0.0) offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
        }
        out.push_back(
            {(static_cast<double>(low) + static_cast<double>(peak) + offset) * binHz, score[peak]});
    }
    return out;
}

double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz) {
    const std::vector<ToneCandidate> candidates =
        findToneCandidates(samples, sampleRate, lowestHz, highestHz);
    return candidates.empty() ? 0.0 : candidates.front().hz;
}

std::vector<double> competingTones(const std::vector<ToneCandidate>& candidates) {
    std::vector<double> out;
    for (const ToneCandidate& c : candidates) {
        if (out.empty() || c.score >= COMPETING_SHARE * candidates.front().score) {
            out.push_back(c.hz);
        }
    }
    return out;
}

}  // namespace trelvik
