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
// A frame is a burst when some line in it stands this far over its median (power ratio,
// smoothed over three bins).
constexpr float BURST_RATIO = 6.0f;
}  // namespace

double findTone(std::span<const float> samples, int sampleRate, double lowestHz, double highestHz) {
    if (sampleRate <= 0) return 0.0;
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

    // Sum of each line's smoothed ratio over the burst frames (all frames when none is one).
    std::vector<double> burstScore(width, 0.0), allScore(width, 0.0);
    std::vector<float> ratio(width), smooth(width);
    bool anyBurst = false;
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t b = 0; b < width; ++b) ratio[b] = table[f * width + b] / median[b];
        float best = 0.0f;
        for (std::size_t b = 0; b < width; ++b) {
            const float left = ratio[b > 0 ? b - 1 : b];
            const float right = ratio[b + 1 < width ? b + 1 : b];
            smooth[b] = (left + ratio[b] + right) / 3.0f;
            best = std::max(best, smooth[b]);
        }
        const bool burst = best > BURST_RATIO;
        anyBurst = anyBurst || burst;
        for (std::size_t b = 0; b < width; ++b) {
            allScore[b] += smooth[b];
            if (burst) burstScore[b] += smooth[b];
        }
    }
    const std::vector<double>& score = anyBurst ? burstScore : allScore;
    const std::size_t peak =
        static_cast<std::size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    double offset = 0.0;
    if (peak > 0 && peak + 1 < width) {
        const double a = score[peak - 1], b = score[peak], c = score[peak + 1];
        const double denominator = a - 2.0 * b + c;
        if (denominator < 0.0) offset = std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
    }
    return (static_cast<double>(low) + static_cast<double>(peak) + offset) * binHz;
}

}  // namespace trelvik
