// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/rekeyed_playback.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "keyer/morse_table.h"
#include "receive/dot_envelope.h"

namespace trelvik {

namespace {
// Each edge is a raised cosine this long centred on it, so no key click is heard and the tone
// stands at half its amplitude exactly where the element begins and ends.
constexpr double EDGE_RAMP_SECONDS = 0.004;
// Dots of the slowed keying between one ping and the next when their slowed places would
// overlap, and after the last one.
constexpr double WORD_GAP_DOTS = 7.0;
constexpr double LETTER_GAP_DOTS = 3.0;

struct Element {
    double from = 0.0;  // output seconds
    double to = 0.0;
    double ramp = 0.0;
    float level = 1.0f;  // the character's received amplitude (followFade)
};

std::string_view codeOf(char character) {
    for (const MorseEntry& entry : MORSE_TABLE) {
        if (entry.character == character) return entry.code;
    }
    return {};
}

// The tone's amplitude at each character of a ping as received: the largest dot-filter value
// between the character's first and last edge.
std::vector<float> characterLevels(std::span<const float> samples, int sampleRate, const Ping& ping,
                                   double dot) {
    std::vector<float> levels(ping.text.size(), 0.0f);
    const double from = std::max(0.0, ping.startSeconds - dot);
    const auto first = static_cast<std::size_t>(from * sampleRate);
    const auto count = static_cast<std::size_t>((ping.lengthSeconds + 2.0 * dot) * sampleRate);
    if (first >= samples.size()) return levels;
    const DotEnvelope envelope = dotEnvelope(samples, sampleRate, ping.toneHz, dot, first, count);
    for (std::size_t i = 0; i < levels.size() && i < ping.characterStarts.size(); ++i) {
        const double a = std::ceil(envelope.valueAt(ping.characterStarts[i]));
        const double b = std::floor(envelope.valueAt(ping.characterEnds[i]));
        for (double k = std::max(0.0, a); k <= b && k < static_cast<double>(envelope.values.size());
             k += 1.0) {
            levels[i] = std::max(levels[i], std::abs(envelope.values[static_cast<std::size_t>(k)]));
        }
    }
    return levels;
}
}  // namespace

std::vector<float> rekeyedSlowed(std::span<const float> samples, int sampleRate,
                                 double startSeconds, double lengthSeconds,
                                 std::span<const Ping> pings, const RekeyedSettings& settings) {
    if (sampleRate <= 0) return {};
    int n = settings.slowdown;
    if (n <= 0) {
        n = defaultSlowdown(pings.empty() ? 0 : static_cast<int>(std::lround(pings.front().lpm)));
    }
    n = std::clamp(n, LEAST_SLOWDOWN, SLOWEST_SLOWDOWN);
    const double bufferSeconds = static_cast<double>(samples.size()) / sampleRate;
    const double from = std::clamp(startSeconds, 0.0, bufferSeconds);
    const double to = std::clamp(startSeconds + lengthSeconds, from, bufferSeconds);

    std::vector<Element> elements;
    double keyedUntil = -1.0;  // output seconds where the last keyed element ends
    double lastDot = 0.0;
    for (const Ping& ping : pings) {
        if (ping.lpm <= 0.0 || ping.characterStarts.size() != ping.text.size()) continue;
        const auto firstMark = std::find_if(ping.text.begin(), ping.text.end(),
                                            [](char c) { return !codeOf(c).empty(); });
        if (firstMark == ping.text.end()) continue;
        const auto firstIndex = static_cast<std::size_t>(firstMark - ping.text.begin());
        const double begins = ping.characterStarts[firstIndex];
        if (begins < from || begins >= to) continue;
        // The keyer's 6 / LPM s at the speed the ping was read at (a real number).
        const double dot = 6.0 / ping.lpm;
        const double slowedDot = dot * n;
        const double ramp = std::min(EDGE_RAMP_SECONDS, slowedDot / 2.0);
        const std::vector<float> levels = settings.followFade
                                              ? characterLevels(samples, sampleRate, ping, dot)
                                              : std::vector<float>(ping.text.size(), 1.0f);
        // The ping at its slowed place, after the one before.
        double t = (begins - from) * n;
        if (keyedUntil >= 0.0) t = std::max(t, keyedUntil + WORD_GAP_DOTS * lastDot);
        bool wordGap = false;
        bool firstCharacter = true;
        for (std::size_t i = firstIndex; i < ping.text.size(); ++i) {
            const std::string_view code = codeOf(ping.text[i]);
            // A blank, or a code that is no character: a word gap.
            if (code.empty()) {
                wordGap = true;
                continue;
            }
            if (!firstCharacter) t += (wordGap ? WORD_GAP_DOTS : LETTER_GAP_DOTS) * slowedDot;
            firstCharacter = false;
            wordGap = false;
            for (std::size_t e = 0; e < code.size(); ++e) {
                if (e > 0) t += slowedDot;
                const double length = (code[e] == '.' ? 1.0 : 3.0) * slowedDot;
                elements.push_back({t, t + length, ramp, levels[i]});
                t += length;
            }
        }
        keyedUntil = t;
        lastDot = slowedDot;
    }

    const double outSeconds = std::max((to - from) * n, keyedUntil + lastDot);
    std::vector<float> out(static_cast<std::size_t>(std::ceil(outSeconds * sampleRate)), 0.0f);
    float loudest = 0.0f;
    for (const Element& e : elements) loudest = std::max(loudest, e.level);
    if (loudest <= 0.0f) return out;
    const double turn = 2.0 * std::numbers::pi * settings.pitchHz / sampleRate;
    // 0 before the edge, 1 after, half at the edge itself.
    const auto rise = [](double x, double ramp) {
        if (x <= -ramp / 2.0) return 0.0;
        if (x >= ramp / 2.0) return 1.0;
        return 0.5 - 0.5 * std::cos(std::numbers::pi * (x / ramp + 0.5));
    };
    for (const Element& e : elements) {
        const double amplitude = settings.peakAmplitude * e.level / loudest;
        const auto s0 = static_cast<std::size_t>(std::max(0.0, (e.from - e.ramp) * sampleRate));
        const auto s1 =
            std::min(out.size(), static_cast<std::size_t>((e.to + e.ramp) * sampleRate));
        for (std::size_t s = s0; s < s1; ++s) {
            const double t = static_cast<double>(s) / sampleRate;
            const double gain = rise(t - e.from, e.ramp) * rise(e.to - t, e.ramp);
            out[s] +=
                static_cast<float>(amplitude * gain * std::sin(turn * static_cast<double>(s)));
        }
    }
    return out;
}

}  // namespace trelvik
