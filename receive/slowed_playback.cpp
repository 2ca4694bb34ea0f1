// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/slowed_playback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "receive/dot_envelope.h"
#include "receive/ping.h"
#include "receive/ping_decoder.h"

namespace trelvik {

namespace {
constexpr double EDGE_RAMP_SECONDS = 0.004;

int heldSlowdown(int slowdown) {
    return std::clamp(slowdown, LEAST_SLOWDOWN, SLOWEST_SLOWDOWN);
}

// The stretch [start, start + length) in whole samples inside the buffer.
void sampleRange(std::size_t size, int sampleRate, double startSeconds, double lengthSeconds,
                 std::size_t& first, std::size_t& count) {
    const double from = std::max(0.0, startSeconds) * sampleRate;
    const double to = std::max(0.0, startSeconds + lengthSeconds) * sampleRate;
    first = std::min(size, static_cast<std::size_t>(from));
    count = std::min(size, static_cast<std::size_t>(to)) - first;
}
}  // namespace

int defaultSlowdown(int partnerLpm) {
    const int n = static_cast<int>(std::lround(static_cast<double>(partnerLpm) / LISTENING_LPM));
    return heldSlowdown(n);
}

std::vector<float> tapeSlowed(std::span<const float> samples, int sampleRate, double startSeconds,
                              double lengthSeconds, int slowdown) {
    const int n = heldSlowdown(slowdown);
    std::size_t first = 0, count = 0;
    sampleRange(samples.size(), sampleRate, startSeconds, lengthSeconds, first, count);
    std::vector<float> out(count * static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < count; ++i) {
        const float a = samples[first + i];
        const float b = first + i + 1 < samples.size() ? samples[first + i + 1] : a;
        for (int j = 0; j < n; ++j) {
            out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] =
                a + (b - a) * static_cast<float>(j) / static_cast<float>(n);
        }
    }
    return out;
}

std::vector<float> rekeyedSlowed(std::span<const float> samples, int sampleRate,
                                 double startSeconds, double lengthSeconds,
                                 const RekeyedSettings& settings) {
    const int n = settings.slowdown > 0 ? heldSlowdown(settings.slowdown)
                                        : defaultSlowdown(settings.partnerLpm);
    std::size_t first = 0, count = 0;
    sampleRange(samples.size(), sampleRate, startSeconds, lengthSeconds, first, count);
    std::vector<float> out(count * static_cast<std::size_t>(n), 0.0f);
    if (count == 0 || settings.partnerLpm <= 0 || settings.toneHz <= 0.0) return out;
    const DotEnvelope envelope =
        dotEnvelope(samples, sampleRate, settings.toneHz, dotSeconds(settings.partnerLpm));
    if (envelope.values.empty()) return out;
    const std::vector<float> relative = relativePowers(envelope);
    // Values whose window middle falls in the stretch.
    const double offset = envelope.secondsAt(0);
    const double step = envelope.stepSeconds();
    const auto index = [&](double seconds) {
        const double k = std::round((seconds - offset) / step);
        return static_cast<std::size_t>(
            std::clamp(k, 0.0, static_cast<double>(relative.size() - 1)));
    };
    const double from = static_cast<double>(first) / sampleRate;
    const std::size_t k0 = index(from);
    const std::size_t k1 = index(from + static_cast<double>(count) / sampleRate);
    const KeyDecisions key = keyDecisions(envelope, relative, k0, k1);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < key.down.size(); ++i) {
        if (key.down[i]) loudest = std::max(loudest, key.level[i]);
    }
    if (loudest <= 0.0f) return out;

    const double ramp = 1.0 / (EDGE_RAMP_SECONDS * sampleRate);
    const double turn = 2.0 * std::numbers::pi * settings.pitchHz / sampleRate;
    double gain = 0.0;
    for (std::size_t s = 0; s < out.size(); ++s) {
        // The input time this output sample stands for.
        const double t = from + static_cast<double>(s) / (static_cast<double>(n) * sampleRate);
        const std::size_t k = index(t);
        double target = 0.0;
        if (k >= k0 && k - k0 < key.down.size() && key.down[k - k0]) {
            target = std::sqrt(std::min(1.0f, key.level[k - k0] / loudest));
        }
        gain += std::clamp(target - gain, -ramp, ramp);
        out[s] = static_cast<float>(settings.peakAmplitude * gain *
                                    std::sin(turn * static_cast<double>(s)));
    }
    return out;
}

}  // namespace trelvik
