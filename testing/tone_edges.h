// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The key edges of a recorded keying tone, to a small fraction of a sample. The tone's phase is
// a function of the stream's sample number alone, so each sample where the carrier is well away
// from a zero crossing gives the envelope itself (sample / (level x carrier)); inside a ramp
// the raised cosine is inverted, and every such sample gives an estimate of the edge's
// half-level point. A demodulator with a filter would not do: over a ramp shorter than a tone
// period its delay depends on the carrier's phase at the edge (seen: 21.5 to 25.4 samples with
// a one-period average), which reads as elements a few samples off. A recording may begin with
// samples the stream did not give (SDL's disk driver writes silence while the device waits to
// start): the carrier's phase tells how many, up to whole repeats of its pattern.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <vector>

#include "platform/keying/audio_keying_line.h"

namespace trelvik::test {

struct FoundEdge {
    double centreSample = 0.0;  // half-level point, in samples from the recording's start
    bool down = false;
    double spread = 0.0;  // how far the single samples' estimates of the centre scatter
};

inline std::vector<std::int16_t> readRawSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

// The carrier at sample n of a recording that begins `leading` samples before the stream.
inline double carrierAt(std::size_t n, std::size_t leading, const ToneShape& shape) {
    const double cycles =
        (static_cast<double>(n) - static_cast<double>(leading)) * shape.toneHz / shape.sampleRate;
    return std::sin(2.0 * std::numbers::pi * (cycles - std::floor(cycles)));
}

// How many samples the recording has before the stream's first, modulo the length over which
// the carrier's phase repeats: the count that makes the keyed tone's envelope steadiest.
inline std::size_t leadingSamples(const std::vector<std::int16_t>& recording,
                                  const ToneShape& shape) {
    const double amplitude = shape.level * 32767.0;
    const long hz = std::lround(shape.toneHz);
    const std::size_t repeat =
        static_cast<double>(hz) == shape.toneHz
            ? static_cast<std::size_t>(shape.sampleRate / std::gcd(shape.sampleRate, hz))
            : static_cast<std::size_t>(shape.sampleRate);
    // A second of the recording from its first sounded sample is plenty to tell.
    std::size_t from = 0;
    while (from < recording.size() && recording[from] == 0) ++from;
    const std::size_t to =
        std::min(recording.size(), from + static_cast<std::size_t>(shape.sampleRate));
    std::size_t best = 0;
    long fewest = -1;
    for (std::size_t leading = 0; leading < repeat; ++leading) {
        long unsteady = 0;
        for (std::size_t n = from; n < to; ++n) {
            if (std::abs(recording[n]) < amplitude / 4.0) continue;
            const double carrier = carrierAt(n, leading, shape);
            if (std::abs(carrier) < 0.5) continue;
            const double e = recording[n] / (amplitude * carrier);
            if (e <= 0.02 || e >= 1.02) ++unsteady;
        }
        if (fewest < 0 || unsteady < fewest) {
            fewest = unsteady;
            best = leading;
        }
    }
    return best;
}

// The envelope (0 key up, 1 key down) where the carrier is strong, else NaN.
inline std::vector<double> toneEnvelope(const std::vector<std::int16_t>& stream,
                                        const ToneShape& shape) {
    const double amplitude = shape.level * 32767.0;
    const std::size_t leading = leadingSamples(stream, shape);
    std::vector<double> envelope(stream.size(), std::nan(""));
    for (std::size_t n = 0; n < stream.size(); ++n) {
        const double carrier = carrierAt(n, leading, shape);
        if (std::abs(carrier) >= 0.5) envelope[n] = stream[n] / (amplitude * carrier);
    }
    return envelope;
}

inline std::vector<FoundEdge> toneEdges(const std::vector<std::int16_t>& stream,
                                        const ToneShape& shape) {
    const double ramp = shape.rampMicros * shape.sampleRate / 1e6;
    const std::vector<double> envelope = toneEnvelope(stream, shape);
    const auto span = static_cast<std::size_t>(std::ceil(ramp)) + 1;
    std::vector<FoundEdge> edges;
    bool wasDown = false;
    std::size_t previous = 0;
    bool started = false;
    for (std::size_t n = 0; n < stream.size(); ++n) {
        if (std::isnan(envelope[n])) continue;
        const bool down = envelope[n] >= 0.5;
        if (started && down != wasDown) {
            const double rough = static_cast<double>(previous + n) / 2.0;
            double sum = 0.0;
            double low = 1e18;
            double high = -1e18;
            int count = 0;
            const std::size_t from = previous > span ? previous - span : 0;
            for (std::size_t m = from; m < std::min(stream.size(), n + span); ++m) {
                const double e = envelope[m];
                if (std::isnan(e) || std::abs(static_cast<double>(m) - rough) > ramp || e <= 0.02 ||
                    e >= 0.98) {
                    continue;
                }
                // Inverse of the raised cosine: envelope = 0.5 + 0.5 sin(pi (n - centre) / ramp).
                double x =
                    std::asin(std::clamp(2.0 * e - 1.0, -1.0, 1.0)) * ramp / std::numbers::pi;
                if (!down) x = -x;
                const double centre = static_cast<double>(m) - x;
                sum += centre;
                low = std::min(low, centre);
                high = std::max(high, centre);
                ++count;
            }
            edges.push_back({count > 0 ? sum / count : rough, down, count > 0 ? high - low : ramp});
        }
        wasDown = down;
        previous = n;
        started = true;
    }
    return edges;
}

// Samples farther than a ramp from every edge whose envelope is not 0 or 1 (within 1 %): a
// carrier whose phase does not follow the sample number (a lost or doubled buffer) shows here.
inline long unsteadySamples(const std::vector<std::int16_t>& stream, const ToneShape& shape,
                            const std::vector<FoundEdge>& edges) {
    const double ramp = shape.rampMicros * shape.sampleRate / 1e6;
    const std::vector<double> envelope = toneEnvelope(stream, shape);
    long unsteady = 0;
    std::size_t next = 0;  // the first edge not wholly before this sample
    for (std::size_t n = 0; n < stream.size(); ++n) {
        if (std::isnan(envelope[n])) continue;
        const double at = static_cast<double>(n);
        while (next < edges.size() && edges[next].centreSample + ramp < at) ++next;
        if (next < edges.size() && edges[next].centreSample - ramp <= at) continue;
        const double level = next > 0 && edges[next - 1].down ? 1.0 : 0.0;
        if (std::abs(envelope[n] - level) > 0.01) ++unsteady;
    }
    return unsteady;
}

}  // namespace trelvik::test
