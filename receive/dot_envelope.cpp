// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/dot_envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "receive/ping.h"

namespace trelvik {

namespace {
// Values per dot: enough to place edges to an eighth of a dot.
constexpr int VALUES_PER_DOT = 8;
// The oscillator is set exactly again this often so rounding cannot build up.
constexpr std::size_t OSCILLATOR_RESET = 4096;
}  // namespace

double DotEnvelope::snrAt(double power) const {
    if (noisePower <= 0.0) return 0.0;
    const double excess = std::max(0.0, power / noisePower - 1.0);
    return excess * sampleRate / (SNR_REFERENCE_HZ * dotSamples);
}

DotEnvelope dotEnvelope(std::span<const float> samples, int sampleRate, double toneHz,
                        double dotSeconds, std::size_t first, std::size_t count) {
    DotEnvelope envelope;
    envelope.sampleRate = sampleRate;
    envelope.toneHz = toneHz;
    envelope.firstSample = std::min(first, samples.size());
    count = std::min(count, samples.size() - envelope.firstSample);
    envelope.dotSamples = std::max(1.0, dotSeconds * sampleRate);
    envelope.step = std::max(1, static_cast<int>(envelope.dotSamples / VALUES_PER_DOT));
    envelope.valuesPerDot = envelope.dotSamples / envelope.step;
    const std::size_t step = static_cast<std::size_t>(envelope.step);
    // The window: `whole` samples, then the next one weighed by `share`; whole = q steps + r.
    const std::size_t whole = static_cast<std::size_t>(envelope.dotSamples);
    const double share = envelope.dotSamples - static_cast<double>(whole);
    const std::size_t q = whole / step;
    const std::size_t r = whole % step;
    if (count < whole + 1) return envelope;
    const std::size_t values = (count - whole - 1) / step + 1;
    const std::size_t blocks = values + q;

    // Per step: the sum of its turned-down samples, and the sum of its first r samples plus the
    // share of sample r (the window's end when the window starts q steps before).
    std::vector<std::complex<double>> blockSums(blocks);
    std::vector<std::complex<double>> tails(blocks);
    const double w = -2.0 * std::numbers::pi * toneHz / sampleRate;
    const std::complex<double> turn = std::polar(1.0, w);
    std::complex<double> oscillator;
    const float* x = samples.data() + envelope.firstSample;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < step; ++i) {
            const std::size_t n = b * step + i;
            if (n >= count) break;
            if (n % OSCILLATOR_RESET == 0) {
                oscillator =
                    std::polar(1.0, std::fmod(w * static_cast<double>(n + envelope.firstSample),
                                              2.0 * std::numbers::pi));
            }
            const std::complex<double> z = static_cast<double>(x[n]) * oscillator;
            if (i == r) tails[b] = sum + share * z;
            sum += z;
            oscillator *= turn;
        }
        blockSums[b] = sum;
    }
    envelope.values.resize(values);
    const double scale = 1.0 / envelope.dotSamples;
    std::complex<double> window;
    for (std::size_t b = 0; b < q; ++b) window += blockSums[b];
    for (std::size_t k = 0; k < values; ++k) {
        envelope.values[k] = std::complex<float>((window + tails[k + q]) * scale);
        window += blockSums[k + q] - blockSums[k];
    }

    std::vector<float> powers(values);
    for (std::size_t k = 0; k < values; ++k) powers[k] = std::norm(envelope.values[k]);
    auto middle = powers.begin() + static_cast<std::ptrdiff_t>(values / 2);
    std::nth_element(powers.begin(), middle, powers.end());
    envelope.noisePower = static_cast<double>(*middle) / std::numbers::ln2;
    return envelope;
}

std::vector<float> relativePowers(const DotEnvelope& envelope) {
    std::vector<float> out(envelope.values.size());
    const double scale = envelope.noisePower > 0.0 ? 1.0 / envelope.noisePower : 0.0;
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = static_cast<float>(std::norm(envelope.values[k]) * scale);
    }
    return out;
}

}  // namespace trelvik
