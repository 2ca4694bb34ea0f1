// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/ping_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "receive/ping.h"

namespace trelvik {

namespace {
// Synthesises a receive period: Gaussian noise plus a tone that sounds only where a ping and a
// key-down stretch overlap. keyStretchesOf turns recorded edges into stretches in seconds;
// renderPeriod then multiplies, sample by sample, the amplitude from peakAmplitude, the ping's
// envelope and the key level. keyedPeakSnrDb applies the same envelope and key without noise to
// find the strongest level averaged over one dot. The random draws are seeded from the period and
// the pings, so equal inputs repeat the same signal.
constexpr double UNDERDENSE_RISE_SECONDS = 0.003;
constexpr double OVERDENSE_RISE_SECONDS = 0.02;
constexpr double OVERDENSE_FADE_SECONDS = 0.06;
constexpr double KEY_RAMP_SECONDS = 0.00015;
// An envelope below a thousandth of its peak (-60 dB) counts as over. pingShape and pingDuration
// both use this limit and so agree on where a ping ends.
constexpr double SHAPE_END = 1e-3;

// Three slow sines whose factors are multiplied together. At depth 0.2 the product stays between
// 0.8^3 = 0.512 and 1.2^3 = 1.728.
struct Flutter {
    std::array<double, 3> hz{};
    std::array<double, 3> phase{};
    double depth = 0.2;
    double peak = 1.0;  // largest value of the raw shape, to bring the peak to 1
};

// The same ping gives the same flutter on each call, which lets the peak search and the rendering
// compute it separately and still match. Changing the order of the draws changes the signal for a
// given seed.
Flutter flutterOf(const ModelPing& ping) {
    Flutter f;
    std::mt19937 random(ping.seed * 2654435761u + 17u);
    std::uniform_real_distribution<double> hz(1.5, 12.0), phase(0.0, 2.0 * std::numbers::pi);
    for (std::size_t i = 0; i < f.hz.size(); ++i) {
        f.hz[i] = hz(random);
        f.phase[i] = phase(random);
    }
    return f;
}

// Linear rise, level until lengthSeconds, then exponential fade, all times the flutter. At 0.06 s
// past lengthSeconds the fade factor is 1/e, about 0.37.
double rawOverdense(const ModelPing& ping, const Flutter& f, double t) {
    if (t < 0.0) return 0.0;
    double a = std::min(1.0, t / OVERDENSE_RISE_SECONDS);
    if (t > ping.lengthSeconds) a *= std::exp(-(t - ping.lengthSeconds) / OVERDENSE_FADE_SECONDS);
    double m = 1.0;
    for (std::size_t i = 0; i < f.hz.size(); ++i) {
        m *= 1.0 + f.depth * std::sin(2.0 * std::numbers::pi * f.hz[i] * t + f.phase[i]);
    }
    return a * m;
}

// Searches in 1 ms steps, as the flutter can put the maximum anywhere. The fallback of 1 keeps
// callers from dividing by zero.
double overdensePeak(const ModelPing& ping, const Flutter& f) {
    double peak = 0.0;
    for (double t = 0.0; t < ping.lengthSeconds + 0.1; t += 0.001) {
        peak = std::max(peak, rawOverdense(ping, f, t));
    }
    return peak > 0.0 ? peak : 1.0;
}

// The key's level at t: 1 inside a stretch, with short linear ramps at its edges.
double keyLevel(const std::vector<KeyStretch>& key, double t) {
    // Finds the first stretch starting after t; the one before it is the only one that can contain
    // t. This needs key sorted by start and free of overlaps.
    auto it = std::upper_bound(key.begin(), key.end(), t,
                               [](double v, const KeyStretch& s) { return v < s.startSeconds; });
    if (it == key.begin()) return 0.0;
    const KeyStretch& s = *(it - 1);
    const double into = t - s.startSeconds;
    const double left = s.startSeconds + s.lengthSeconds - t;
    if (left <= 0.0) return 0.0;
    // The smaller ramp wins, so a stretch shorter than two ramps never reaches 1: one of 0.2 ms
    // peaks at 0.1 / 0.15, about 0.67.
    return std::min({1.0, into / KEY_RAMP_SECONDS, left / KEY_RAMP_SECONDS});
}
}  // namespace

// Expects edges in time order. Repeated writes of one state are ignored, and a key still down at
// the last edge yields no stretch. Starts are relative to originMicros and negative for earlier
// edges.
std::vector<KeyStretch> keyStretchesOf(const std::vector<KeyingEdge>& edges,
                                       std::int64_t originMicros) {
    std::vector<KeyStretch> out;
    bool down = false;
    std::int64_t downAt = 0;
    for (const KeyingEdge& e : edges) {
        const bool now = e.value != 0;
        if (now && !down) downAt = e.micros;
        if (!now && down) {
            out.push_back({static_cast<double>(downAt - originMicros) * 1e-6,
                           static_cast<double>(e.micros - downAt) * 1e-6});
        }
        down = now;
    }
    return out;
}

double peakAmplitude(const ModelPeriod& period, double peakSnrDb) {
    // Tone power A^2 / 2 over the noise in 2500 Hz: rms^2 * 2500 / (rate / 2).
    const double noise =
        period.noiseRms * period.noiseRms * 2.0 * SNR_REFERENCE_HZ / period.sampleRate;
    // Solves A^2 / 2 = noise * 10^(dB / 10) for A. With noiseRms 0.1 at 8000 samples/s, noise is
    // 0.00625, and 10 dB gives A = sqrt(0.125), about 0.354.
    return std::sqrt(2.0 * noise * std::pow(10.0, peakSnrDb / 10.0));
}

double pingShape(const ModelPing& ping, double t) {
    if (t < 0.0) return 0.0;
    if (!ping.overdense) {
        if (t < UNDERDENSE_RISE_SECONDS) return t / UNDERDENSE_RISE_SECONDS;
        const double a = std::exp(-(t - UNDERDENSE_RISE_SECONDS) / ping.decaySeconds);
        return a < SHAPE_END ? 0.0 : a;
    }
    // Flutter and peak are worked out anew on each call, a full scan of the ping; the loops below
    // compute them once and call rawOverdense directly.
    const Flutter f = flutterOf(ping);
    const double a = rawOverdense(ping, f, t) / overdensePeak(ping, f);
    return a < SHAPE_END ? 0.0 : a;
}

// The time until the decay reaches SHAPE_END, ln(1000) or about 6.91 time constants: decaySeconds
// 0.1 gives about 0.694 s. Flutter is left out.
double pingDuration(const ModelPing& ping) {
    if (!ping.overdense) {
        return UNDERDENSE_RISE_SECONDS + ping.decaySeconds * std::log(1.0 / SHAPE_END);
    }
    return ping.lengthSeconds + OVERDENSE_FADE_SECONDS * std::log(1.0 / SHAPE_END);
}

double keyedPeakSnrDb(const ModelPing& ping, const std::vector<KeyStretch>& key,
                      double dotSeconds) {
    const Flutter f = flutterOf(ping);
    const double peak = ping.overdense ? overdensePeak(ping, f) : 1.0;
    constexpr double STEP = 0.0001;
    std::vector<double> seen;
    for (double t = 0.0; t < pingDuration(ping); t += STEP) {
        const double shape = ping.overdense ? rawOverdense(ping, f, t) / peak : pingShape(ping, t);
        seen.push_back(shape * keyLevel(key, ping.startSeconds + t));
    }
    // The averaging window in steps, at least one; a 60 ms dot is about 600.
    const std::size_t width = std::max<std::size_t>(1, static_cast<std::size_t>(dotSeconds / STEP));
    double sum = 0.0, largest = 0.0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        sum += seen[i];
        if (i >= width) sum -= seen[i - width];
        // Dividing by the full width even before the window has filled treats the time before the
        // ping as silence. A window half covered by full-level tone gives 0.5, about 6 dB below
        // peakSnrDb.
        largest = std::max(largest, sum / static_cast<double>(width));
    }
    // -99 stands for a ping during which the key was never down, where the logarithm has no finite
    // value.
    return largest > 0.0 ? ping.peakSnrDb + 20.0 * std::log10(largest) : -99.0;
}

std::vector<float> renderPeriod(const ModelPeriod& period, const std::vector<KeyStretch>& key,
                                const std::vector<ModelPing>& pings, std::vector<float>* clean) {
    const std::size_t n = static_cast<std::size_t>(period.seconds * period.sampleRate);
    std::vector<float> out(n);
    std::mt19937 random(period.seed);
    std::normal_distribution<float> noise(0.0f, static_cast<float>(period.noiseRms));
    // Noise is drawn for the whole period before any ping is added, so changing the pings leaves
    // it unchanged.
    for (float& s : out) s = noise(random);
    if (clean != nullptr) clean->assign(n, 0.0f);
    const double rate = period.sampleRate;
    for (const ModelPing& ping : pings) {
        const double amplitude = peakAmplitude(period, ping.peakSnrDb);
        const double duration = pingDuration(ping);
        const Flutter f = flutterOf(ping);
        const double peak = ping.overdense ? overdensePeak(ping, f) : 1.0;
        const std::size_t first = static_cast<std::size_t>(std::max(0.0, ping.startSeconds * rate));
        const std::size_t last =
            std::min(n, static_cast<std::size_t>((ping.startSeconds + duration) * rate));
        std::mt19937 phaseRandom(ping.seed);
        double phase = std::uniform_real_distribution<double>(0.0, 6.283)(phaseRandom);
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double into = t - ping.startSeconds;
            const double shape =
                ping.overdense ? rawOverdense(ping, f, into) / peak : pingShape(ping, into);
            const double hz = period.toneHz + ping.driftHz * std::clamp(into / duration, 0.0, 1.0);
            // The phase advances before the skip below, so the tone runs on through key-up gaps
            // and stays continuous from one element to the next.
            phase += 2.0 * std::numbers::pi * hz / rate;
            const double k = keyLevel(key, t);
            if (k <= 0.0 || shape <= 0.0) continue;
            const float s = static_cast<float>(amplitude * shape * k * std::sin(phase));
            // Pings add up where they overlap. clean receives the same samples without the noise.
            out[i] += s;
            if (clean != nullptr) (*clean)[i] += s;
        }
    }
    return out;
}

}  // namespace trelvik
