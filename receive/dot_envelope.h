// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The received tone brought down to zero frequency and summed over one dot: the filter matched
// to the partner's dot, so its bandwidth follows the speed. Every later step (pings, decoding,
// re-keyed playback) reads this envelope instead of the raw samples. The dot is a real number of
// samples: the window holds its whole samples and a share of the next one, and lengths are
// measured in values per dot as a real number, so no speed is rounded to whole steps.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace trelvik {

struct DotEnvelope {
    int sampleRate = 0;
    double toneHz = 0.0;
    std::size_t firstSample = 0;  // where value 0's window starts in the buffer
    int step = 1;                 // buffer samples from one value to the next
    double dotSamples = 1.0;      // the window: one dot, in samples (not a whole number)
    double valuesPerDot = 1.0;    // dotSamples / step
    // Mean over the window of the samples turned down by the tone: a tone of amplitude A gives
    // |value| = A / 2 while the window lies wholly in a mark.
    std::vector<std::complex<float>> values;
    double noisePower = 0.0;  // mean |value|^2 in noise (estimated from the values)

    double windowSamples() const { return dotSamples; }
    // Values per dot rounded, for running means over whole dots.
    std::size_t wholeValuesPerDot() const {
        return static_cast<std::size_t>(std::max(1L, std::lround(valuesPerDot)));
    }
    // Seconds from the buffer's start to the middle of value k's window.
    double secondsAt(double k) const {
        return (static_cast<double>(firstSample) + k * step + 0.5 * dotSamples) / sampleRate;
    }
    // The (fractional) value whose window's middle is at seconds.
    double valueAt(double seconds) const {
        return (seconds * sampleRate - 0.5 * dotSamples - static_cast<double>(firstSample)) / step;
    }
    double stepSeconds() const { return static_cast<double>(step) / sampleRate; }
    // The value's tone power over the noise in SNR_REFERENCE_HZ, as a ratio (0 for noise).
    double snrAt(double power) const;
};

// The envelope of samples[first, first + count) at toneHz for a dot of dotSeconds. The noise
// power is the median of the value powers (noise is exponential: median = mean * ln 2), so
// pings that fill less than half the stretch do not raise it.
DotEnvelope dotEnvelope(std::span<const float> samples, int sampleRate, double toneHz,
                        double dotSeconds, std::size_t first = 0,
                        std::size_t count = static_cast<std::size_t>(-1));

// Powers of an envelope divided by its noise power: 1 on average in noise.
std::vector<float> relativePowers(const DotEnvelope& envelope);

}  // namespace trelvik
