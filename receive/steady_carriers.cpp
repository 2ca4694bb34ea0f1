// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/steady_carriers.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "receive/carrier_keying.h"
#include "receive/ping.h"
#include "receive/power_spectrum.h"

namespace trelvik {

namespace {
// Frames of about 0.1 s: bins of about 10 Hz, so a carrier 150 Hz from the pitch is well apart.
constexpr double FRAME_SECONDS = 0.1;
// A line's steady power: the power that all but this share of the frames reach (a long burst
// fills half a short period, a carrier all of it).
constexpr double STEADY_QUANTILE = 0.2;
// A line is a carrier where its steady power stands this far over the band's median.
constexpr float CARRIER_RATIO = 10.0f;
// At most this many carriers are taken away.
constexpr std::size_t MOST_CARRIERS = 8;
// The carrier's amplitude and phase are measured over blocks this long: a ping's keying 150 Hz
// away averages out, a carrier's slow drift does not.
constexpr double BLOCK_SECONDS = 0.025;
constexpr std::size_t CARRIER_OSCILLATOR_RESET = 4096;
// The Hann window's noise bandwidth in bins.
constexpr double HANN_BINS = 1.5;
// The Hann window's mean square: a bin's noise power is the sample's times this times the size.
constexpr double HANN_POWER_SUM = 0.375;
// Carriers that lie this close to one taken away already are what is left of it.
constexpr double SAME_CARRIER_HZ = 20.0;
// Rounds of looking again after a keyed carrier was taken away.
constexpr int MOST_ROUNDS = 4;
// Blocks without a measure take the nearest measured ones' (straight between them).
void fillUnmeasured(std::vector<std::complex<double>>& amplitude,
                    const std::vector<bool>& measured) {
    std::size_t last = amplitude.size();  // the last measured block; none yet
    for (std::size_t b = 0; b < amplitude.size(); ++b) {
        if (!measured[b]) continue;
        const std::size_t from = last == amplitude.size() ? 0 : last + 1;
        for (std::size_t k = from; k < b; ++k) {
            amplitude[k] = last == amplitude.size()
                               ? amplitude[b]
                               : amplitude[last] + (amplitude[b] - amplitude[last]) *
                                                       static_cast<double>(k - last) /
                                                       static_cast<double>(b - last);
        }
        last = b;
    }
    if (last == amplitude.size()) return;
    for (std::size_t k = last + 1; k < amplitude.size(); ++k) amplitude[k] = amplitude[last];
}

// The carrier's complex amplitude in each block of z (the samples turned down by it), over its
// marks (all samples when keying is empty); a block of spaces only takes its neighbours'.
std::vector<std::complex<double>> blockAmplitudes(std::span<const std::complex<float>> z,
                                                  const std::vector<bool>& keying,
                                                  std::size_t block) {
    const std::size_t blocks = z.size() / block;
    std::vector<std::complex<double>> amplitude(blocks);
    std::vector<bool> measured(blocks, false);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::complex<double> sum;
        std::size_t marks = 0;
        for (std::size_t i = b * block; i < (b + 1) * block; ++i) {
            if (!keying.empty() && !keying[i]) continue;
            sum += std::complex<double>(z[i]);
            ++marks;
        }
        if (4 * marks < block) continue;
        amplitude[b] = 2.0 * sum / static_cast<double>(marks);
        measured[b] = true;
    }
    fillUnmeasured(amplitude, measured);
    return amplitude;
}

// The amplitude at sample n: drawn straight between the blocks' middles (at least two blocks).
std::complex<double> amplitudeAt(const std::vector<std::complex<double>>& amplitude, std::size_t n,
                                 std::size_t block) {
    const std::size_t blocks = amplitude.size();
    const double at = (static_cast<double>(n) + 0.5) / static_cast<double>(block) - 0.5;
    const double clamped = std::clamp(at, 0.0, static_cast<double>(blocks - 1));
    const auto b = std::min(blocks - 2, static_cast<std::size_t>(clamped));
    const double part = clamped - static_cast<double>(b);
    return (1.0 - part) * amplitude[b] + part * amplitude[b + 1];
}

}  // namespace

std::vector<SteadyCarrier> findSteadyCarriers(std::span<const float> samples, int sampleRate,
                                              double lowestHz, double highestHz) {
    std::vector<SteadyCarrier> out;
    if (sampleRate <= 0) return out;
    const int size = powerOfTwoAtLeast(sampleRate * FRAME_SECONDS);
    if (samples.size() < static_cast<std::size_t>(4 * size)) return out;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(size);
    const double binHz = static_cast<double>(sampleRate) / size;
    const int low = std::max(2, static_cast<int>(std::ceil(lowestHz / binHz)));
    const int high = std::min(size / 2 - 2, static_cast<int>(std::floor(highestHz / binHz)));
    if (high - low < 8) return out;
    PowerSpectrum spectrum(size);
    std::vector<float> power;
    const auto width = static_cast<std::size_t>(high - low + 1);
    std::vector<float> table(frames * width);
    for (std::size_t f = 0; f < frames; ++f) {
        spectrum.compute(samples, f * static_cast<std::size_t>(size), power);
        std::copy_n(power.begin() + low, width,
                    table.begin() + static_cast<std::ptrdiff_t>(f * width));
    }
    std::vector<float> steady(width), column(frames);
    for (std::size_t b = 0; b < width; ++b) {
        for (std::size_t f = 0; f < frames; ++f) column[f] = table[f * width + b];
        auto atQuantile = column.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(frames) *
                                                                       STEADY_QUANTILE);
        std::nth_element(column.begin(), atQuantile, column.end());
        steady[b] = *atQuantile;
    }
    std::vector<float> sorted = steady;
    auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(width / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const float floor = std::max(*middle, 1e-30f);
    for (std::size_t b = 1; b + 1 < width; ++b) {
        if (steady[b] < CARRIER_RATIO * floor || steady[b] < steady[b - 1] ||
            steady[b] < steady[b + 1]) {
            continue;
        }
        // Between bins: a parabola through the logarithms.
        const double l = std::log(steady[b - 1]), c = std::log(steady[b]),
                     r = std::log(steady[b + 1]);
        const double denominator = l - 2.0 * c + r;
        const double offset =
            denominator < 0.0 ? std::clamp(0.5 * (l - r) / denominator, -0.5, 0.5) : 0.0;
        // The band's noise in 2500 Hz against the line's power.
        // (Noise power in a bin is exponential: its quantile q is -ln(1 - q) times its mean.)
        const double noiseMean = floor / -std::log(1.0 - STEADY_QUANTILE);
        const double noiseIn2500 = noiseMean / (HANN_BINS * binHz) * SNR_REFERENCE_HZ;
        out.push_back({.hz = (static_cast<double>(low) + static_cast<double>(b) + offset) * binHz,
                       .snrDb = 10.0 * std::log10(steady[b] / noiseIn2500),
                       .noisePower = noiseMean / (HANN_POWER_SUM * size)});
    }
    std::sort(out.begin(), out.end(),
              [](const SteadyCarrier& a, const SteadyCarrier& b) { return a.snrDb > b.snrDb; });
    if (out.size() > MOST_CARRIERS) out.resize(MOST_CARRIERS);
    return out;
}

std::vector<float> withoutCarriers(std::span<const float> samples, int sampleRate,
                                   std::vector<SteadyCarrier>& carriers) {
    std::vector<float> out(samples.begin(), samples.end());
    const auto block =
        std::max<std::size_t>(1, static_cast<std::size_t>(BLOCK_SECONDS * sampleRate));
    const std::size_t blocks = out.size() / block;
    if (blocks < 2) return out;
    // Per sample in single precision: a long period at 48 kHz holds millions of them.
    std::vector<std::complex<float>> down(out.size()), z(out.size());
    for (SteadyCarrier& carrier : carriers) {
        // e^{-iwn}, stepped and set exactly again now and then so rounding cannot build up.
        const double w = 2.0 * std::numbers::pi * carrier.hz / sampleRate;
        const std::complex<double> step = std::polar(1.0, -w);
        std::complex<double> phasor;
        for (std::size_t n = 0; n < out.size(); ++n) {
            if (n % CARRIER_OSCILLATOR_RESET == 0) {
                phasor =
                    std::polar(1.0, -std::fmod(w * static_cast<double>(n), 2.0 * std::numbers::pi));
            }
            down[n] = std::complex<float>(phasor);
            z[n] = out[n] * down[n];
            phasor *= step;
        }
        CarrierKeying found = carrierKeying(z, sampleRate, carrier.hz, carrier.noisePower);
        std::vector<bool>& keying = found.down;
        carrier.keyed = !keying.empty();
        std::vector<std::complex<double>> amplitude = blockAmplitudes(z, keying, block);
        // The carrier as measured, keyed down, at sample n.
        const auto carrierAt = [&](std::size_t n) {
            return static_cast<float>(std::real(amplitudeAt(amplitude, n, block) *
                                                std::conj(std::complex<double>(down[n]))));
        };
        std::vector<std::complex<float>> mark;
        if (carrier.keyed) {
            mark.resize(out.size());
            for (std::size_t n = 0; n < out.size(); ++n) {
                mark[n] = std::complex<float>(0.5 * amplitudeAt(amplitude, n, block));
            }
            // Noise dips of a steady carrier are no keying: it is taken away whole.
            if (presentInSpaces(z, mark, keying)) {
                keying.clear();
                carrier.keyed = false;
                amplitude = blockAmplitudes(z, keying, block);
            }
        }
        if (carrier.keyed) {
            // The keying read again against the carrier's phase over a short window (its image
            // taken away first), made exact against the carrier so measured, and the carrier
            // measured again.
            for (std::size_t n = 0; n < out.size(); ++n) {
                if (keying[n]) z[n] -= std::conj(mark[n]) * down[n] * down[n];
            }
            keyingByPhase(z, mark, found.fineWindow, keying);
            amplitude = blockAmplitudes(z, keying, block);
            std::vector<float> reference(out.size());
            for (std::size_t n = 0; n < out.size(); ++n) reference[n] = carrierAt(n);
            refineKeying(out, reference, keying, found.fineWindow);
            amplitude = blockAmplitudes(z, keying, block);
        }
        // Taken away where it is keyed.
        for (std::size_t n = 0; n < out.size(); ++n) {
            if (!keying.empty() && !keying[n]) continue;
            out[n] -= carrierAt(n);
        }
    }
    return out;
}

CarrierRemoval removeSteadyCarriers(std::span<const float> samples, int sampleRate, double lowestHz,
                                    double highestHz) {
    CarrierRemoval removal;
    removal.samples.assign(samples.begin(), samples.end());
    for (int round = 0; round < MOST_ROUNDS && removal.carriers.size() < MOST_CARRIERS; ++round) {
        std::vector<SteadyCarrier> found =
            findSteadyCarriers(removal.samples, sampleRate, lowestHz, highestHz);
        std::erase_if(found, [&](const SteadyCarrier& c) {
            return std::any_of(
                removal.carriers.begin(), removal.carriers.end(),
                [&](const SteadyCarrier& r) { return std::abs(r.hz - c.hz) < SAME_CARRIER_HZ; });
        });
        if (found.empty()) break;
        // Strongest first; after a keyed one the rest are looked for again.
        bool keyedTaken = false;
        for (SteadyCarrier& carrier : found) {
            if (removal.carriers.size() >= MOST_CARRIERS) break;
            std::vector<SteadyCarrier> one = {carrier};
            removal.samples = withoutCarriers(removal.samples, sampleRate, one);
            removal.carriers.push_back(one.front());
            if (one.front().keyed) {
                keyedTaken = true;
                break;
            }
        }
        if (!keyedTaken) break;
    }
    std::sort(removal.carriers.begin(), removal.carriers.end(),
              [](const SteadyCarrier& a, const SteadyCarrier& b) { return a.snrDb > b.snrDb; });
    return removal;
}

}  // namespace trelvik
