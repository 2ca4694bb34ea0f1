/*
 * Mixes a stretch of samples down by the tone frequency and slides a one-dot average over it in
 * steps of about an eighth of a dot. dotEnvelope first sums whole steps, then builds each window
 * from those sums, and last estimates the noise from the finished values. snrAt and relativePowers
 * both divide by that noise power, so they need a filled envelope.
 */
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
    // The window passes noise about sampleRate / windowSamples() wide, so the excess is rescaled
    // to the reference bandwidth. At 8000 samples/s with a 48-sample window, 16 times the noise
    // gives 15 * 8000 / (2500 * 48) = 1.
    return excess * sampleRate / (SNR_REFERENCE_HZ * windowSamples());
}

DotEnvelope dotEnvelope(std::span<const float> samples, int sampleRate, double toneHz,
                        double dotSeconds, std::size_t first, std::size_t count) {
    DotEnvelope envelope;
    envelope.sampleRate = sampleRate;
    envelope.toneHz = toneHz;
    envelope.firstSample = std::min(first, samples.size());
    count = std::min(count, samples.size() - envelope.firstSample);
    const double dotSamples = std::max(1.0, dotSeconds * sampleRate);
    envelope.step = std::max(1, static_cast<int>(std::lround(dotSamples / VALUES_PER_DOT)));
    // Recomputed from the rounded step so the window stays near one dot: 20 samples give step 3
    // and 7 steps, a 21-sample window.
    envelope.stepsPerDot = std::max(1, static_cast<int>(std::lround(dotSamples / envelope.step)));
    const std::size_t step = static_cast<std::size_t>(envelope.step);
    const std::size_t blocks = count / step;
    const std::size_t perDot = static_cast<std::size_t>(envelope.stepsPerDot);
    // Also keeps the unsigned count of values below from wrapping.
    if (blocks < perDot) return envelope;

    // Sums of the turned-down samples over each step, then over stepsPerDot steps.
    std::vector<std::complex<double>> blockSums(blocks);
    const double w = -2.0 * std::numbers::pi * toneHz / sampleRate;
    const std::complex<double> turn = std::polar(1.0, w);
    std::complex<double> oscillator;
    const float* x = samples.data() + envelope.firstSample;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < step; ++i) {
            const std::size_t n = b * step + i;
            // True at n = 0 too, which gives the oscillator its first value; the phase counts from
            // the buffer's start, not from firstSample.
            if (n % OSCILLATOR_RESET == 0) {
                oscillator =
                    std::polar(1.0, std::fmod(w * static_cast<double>(n + envelope.firstSample),
                                              2.0 * std::numbers::pi));
            }
            sum += static_cast<double>(x[n]) * oscillator;
            oscillator *= turn;
        }
        blockSums[b] = sum;
    }
    const std::size_t values = blocks - perDot + 1;
    envelope.values.resize(values);
    const double scale = 1.0 / envelope.windowSamples();
    std::complex<double> window;
    for (std::size_t b = 0; b < perDot; ++b) window += blockSums[b];
    for (std::size_t k = 0; k < values; ++k) {
        envelope.values[k] = std::complex<float>(window * scale);
        // Slides by one step: the next block enters, the oldest leaves. The test stops the read
        // past the last block.
        if (k + perDot < blocks) window += blockSums[k + perDot] - blockSums[k];
    }

    std::vector<float> powers(values);
    for (std::size_t k = 0; k < values; ++k) powers[k] = std::norm(envelope.values[k]);
    auto middle = powers.begin() + static_cast<std::ptrdiff_t>(values / 2);
    // Reorders only the copied powers; the envelope's values keep their time order.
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
