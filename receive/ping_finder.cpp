// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/ping_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "receive/dot_envelope.h"
#include "receive/impulse_blanker.h"
#include "receive/message_match.h"
#include "receive/ping_decoder.h"
#include "receive/steady_carriers.h"
#include "receive/tone_finder.h"

namespace trelvik {

namespace {

// Averaging lengths in dots: one dot finds strong short pings, the longer ones weak long pings.
constexpr int SCALES_DOTS[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int SCALE_COUNT = static_cast<int>(std::size(SCALES_DOTS));
// False pings a minute that all lengths together are set for. The two-dot rule and the
// overlap of neighbouring values make the real figure lower.
constexpr double DESIGN_FALSE_PER_MINUTE = 0.6;
// A ping lasts while the envelope stays above the threshold for at least this many dots.
constexpr double SHORTEST_DOTS = 2.0;
// Detections closer than this (dots) are one ping: gaps inside a message are at most a few dots.
constexpr double JOIN_DOTS = 16.0;
// A ping goes on through its fade while clear values follow closer than this (dots).
constexpr double FADE_GAP_DOTS = 6.0;
// A ping's ends are its outermost values whose two-dot mean noise passes this seldom.
constexpr double EDGE_PROBABILITY = 1e-3;
// A ping's own pitch is measured where the envelope stands this far over the noise, and only
// when the phase turns this steadily (length of the sum over the sum of lengths).
constexpr float CLEAR_TONE = 4.0f;
constexpr double TONE_LAG_SECONDS = 0.004;
constexpr double COARSE_LAG_SECONDS = 0.0008;
constexpr double STEADY_TURN = 0.5;
// Where the power beside the tone is measured (dots' bandwidths away), the first that fits, and
// how far the tone's must stand over it.
constexpr double SIDE_DISTANCES_DOTS[] = {2.0, 1.5};
constexpr double NARROW_RATIO = 4.0;
// Carriers are looked for from here up (mains hum's harmonics included).
constexpr double CARRIER_LOWEST_HZ = 40.0;
// Below this sample rate no pitch of the band fits (the callers refuse such recordings).
constexpr int LOWEST_RATE = 1000;
// A ping whose tone is this far from the period's is another station's (the partner's Doppler
// drift and the pitch's error are a few Hz).
constexpr double OTHER_STATION_HZ = 50.0;
// A stretch whose power at a station's tone (keying all period) stands this share of its power
// at the pitch above what the partner puts there is the station's.
constexpr double STATION_MARGIN = 0.5;
// Where the dot filter passes this share of a station's power or more, a stretch of fewer dots
// than this (about a character) is taken for the station's.
constexpr double ALIKE_RESPONSE = 0.1;
constexpr double STATION_SHORTEST_DOTS = 10.0;
// Measured speeds this close to the pings' median agree with it.
constexpr double AGREEING_SHARE = 0.05;
// Below this (dB) a peak is reported as this.
constexpr double LOWEST_SNR_DB = -30.0;

struct Stretch {
    std::size_t first = 0;
    std::size_t last = 0;
};

// Running means of `values` over `width` values, centred.
std::vector<float> runningMean(const std::vector<float>& values, std::size_t width) {
    const std::size_t n = values.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + values[i];
    std::vector<float> out(n);
    const std::size_t half = width / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i > half ? i - half : 0;
        const std::size_t to = std::min(n, from + width);
        const std::size_t start = to >= width ? to - width : 0;
        out[i] = static_cast<float>((prefix[to] - prefix[start]) / static_cast<double>(to - start));
    }
    return out;
}

// Stretches where values stay above threshold for at least `shortest` values.
void stretchesAbove(const std::vector<float>& values, double threshold, std::size_t shortest,
                    std::vector<Stretch>& out) {
    std::size_t i = 0;
    while (i < values.size()) {
        if (values[i] <= threshold) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < values.size() && values[j + 1] > threshold) ++j;
        if (j - i + 1 >= shortest) out.push_back({i, j});
        i = j + 1;
    }
}

double toneOffsetHz(const DotEnvelope& envelope, const std::vector<float>& relative,
                    const Stretch& s) {
    // The phase turn over a lag where both ends are keyed (the carrier runs on through the
    // spaces). A short lag first reads a ping that is far off the pitch (another station's)
    // without ambiguity; a longer one then measures the rest to a few Hz (the finder's pitch
    // error, the Doppler drift).
    const double stepSeconds = envelope.stepSeconds();
    const auto offsetOver = [&](std::size_t lag, double knownHz, double& hz) {
        std::complex<double> turn;
        double size = 0.0;
        const std::complex<double> back = std::polar(
            1.0, -2.0 * std::numbers::pi * knownHz * stepSeconds * static_cast<double>(lag));
        for (std::size_t k = s.first; k + lag <= s.last && k + lag < envelope.values.size(); ++k) {
            if (relative[k] < CLEAR_TONE || relative[k + lag] < CLEAR_TONE) continue;
            const std::complex<double> z = std::complex<double>(envelope.values[k + lag]) *
                                           std::conj(std::complex<double>(envelope.values[k]));
            turn += z;
            size += std::abs(z);
        }
        // Noise turns every way; without a steady turn the offset is not known.
        if (size == 0.0 || std::abs(turn) < STEADY_TURN * size) return false;
        hz = knownHz + std::arg(turn * back) /
                           (2.0 * std::numbers::pi * stepSeconds * static_cast<double>(lag));
        return true;
    };
    const auto lagOf = [&](double seconds) {
        return std::max<std::size_t>(1,
                                     static_cast<std::size_t>(std::lround(seconds / stepSeconds)));
    };
    double coarse = 0.0;
    if (!offsetOver(lagOf(COARSE_LAG_SECONDS), 0.0, coarse)) return 0.0;
    double fine = coarse;
    const std::size_t lag = std::max(envelope.wholeValuesPerDot(), lagOf(TONE_LAG_SECONDS));
    return offsetOver(lag, coarse, fine) ? fine : coarse;
}

// The mean of values[first, last] over the noise's 1 (0 where it does not stand over it).
double excessOver(const std::vector<float>& values, std::size_t first, std::size_t last) {
    double sum = 0.0;
    for (std::size_t k = first; k <= last && k < values.size(); ++k) sum += values[k];
    const std::size_t count = last >= first ? last - first + 1 : 1;
    return std::max(0.0, sum / static_cast<double>(count) - 1.0);
}

// The stretch's excess over the noise through the same dot filter at hz.
double excessAt(std::span<const float> samples, const DotEnvelope& envelope, const Stretch& s,
                double hz) {
    const double dot = envelope.dotSamples / envelope.sampleRate;
    const std::size_t first =
        envelope.firstSample + s.first * static_cast<std::size_t>(envelope.step);
    const std::size_t count = (s.last - s.first) * static_cast<std::size_t>(envelope.step) +
                              static_cast<std::size_t>(std::ceil(envelope.dotSamples)) + 1;
    DotEnvelope beside = dotEnvelope(samples, envelope.sampleRate, hz, dot, first, count);
    beside.noisePower = envelope.noisePower;
    const std::vector<float> values = relativePowers(beside);
    return values.empty() ? 0.0 : excessOver(values, 0, values.size() - 1);
}

// Whether the stretch is what is left of a station keying all period near the pitch: its power
// at that station's tone stands well above what a ping of the partner's puts there through the
// dot filter (the filter's response at the distance, squared). Where the filter is far wider
// than the distance, both look alike and the stretch is kept.
bool leftOfKeyedStation(std::span<const float> samples, const DotEnvelope& envelope,
                        const std::vector<float>& relative, const Stretch& s,
                        const std::vector<SteadyCarrier>& carriers) {
    const double atTone = excessOver(relative, s.first, s.last);
    const double dot = envelope.dotSamples / envelope.sampleRate;
    for (const SteadyCarrier& carrier : carriers) {
        if (!carrier.keyed) continue;
        // The dot filter's response at the distance: sin(x) / x with x = pi distance dot.
        const double x = std::numbers::pi * std::abs(carrier.hz - envelope.toneHz) * dot;
        const double response = x > 0.0 ? std::sin(x) / x : 1.0;
        const double partnersThere = response * response;
        // Where the filter cannot tell them apart, a stretch shorter than a character is more
        // likely what is left of the station's keying than a ping that carries any copy.
        const double dots = static_cast<double>(s.last - s.first + 1) / envelope.valuesPerDot;
        if (partnersThere > ALIKE_RESPONSE && dots < STATION_SHORTEST_DOTS) return true;
        if (excessAt(samples, envelope, s, carrier.hz) >
            (partnersThere + STATION_MARGIN) * atTone) {
            return true;
        }
    }
    return false;
}

// Whether the stretch's power over the noise at the tone is NARROW_RATIO times that at either
// side of it (two dots' bandwidth away, else one and a half; where a side lies in the band).
bool narrowAtTone(std::span<const float> samples, const DotEnvelope& envelope,
                  const std::vector<float>& relative, const Stretch& s, double lowestHz,
                  double highestHz) {
    const double atTone = excessOver(relative, s.first, s.last);
    const double dot = envelope.dotSamples / envelope.sampleRate;
    for (double dots : SIDE_DISTANCES_DOTS) {
        bool anySide = false;
        double side = 0.0;
        for (double sign : {-1.0, 1.0}) {
            const double hz = envelope.toneHz + sign * dots / dot;
            if (hz < lowestHz || hz > highestHz) continue;
            anySide = true;
            side = std::max(side, excessAt(samples, envelope, s, hz));
        }
        if (anySide) return atTone >= NARROW_RATIO * side;
    }
    return true;
}

// Each ping read at its own speed; a ping too short to measure is read at the speed the others
// agree on.
void readPings(std::span<const float> samples, int sampleRate, const DotEnvelope& envelope,
               int toldLpm, PeriodPings& result) {
    const double told = dotSeconds(toldLpm);
    const auto read = [&](Ping& ping, double fallback) {
        const PingReading reading =
            readPing(samples, sampleRate,
                     {.startSeconds = ping.startSeconds,
                      .lengthSeconds = ping.lengthSeconds,
                      .toneHz = ping.toneHz,
                      .toldDotSeconds = told,
                      .fallbackDotSeconds = fallback,
                      .noisePerSample = envelope.noisePower * envelope.dotSamples});
        ping.text = reading.decoded.text;
        ping.uncertain = reading.decoded.uncertain;
        ping.characterStarts = reading.decoded.startSeconds;
        ping.characterEnds = reading.decoded.endSeconds;
        ping.speedMeasured = reading.speedMeasured;
        ping.lpm = reading.dotSeconds > 0.0 ? 6.0 / reading.dotSeconds : toldLpm;
    };
    std::vector<double> measured;
    for (Ping& ping : result.pings) {
        read(ping, 0.0);
        if (ping.speedMeasured && !ping.otherStation) measured.push_back(ping.lpm);
    }
    result.agreedLpm = agreedSpeed(measured);
    if (result.agreedLpm <= 0.0) return;
    for (Ping& ping : result.pings) {
        if (!ping.speedMeasured) read(ping, 6.0 / result.agreedLpm);
    }
}

}  // namespace

double agreedSpeed(std::vector<double> lpms) {
    if (lpms.size() < 2) return 0.0;
    auto middle = lpms.begin() + static_cast<std::ptrdiff_t>(lpms.size() / 2);
    std::nth_element(lpms.begin(), middle, lpms.end());
    const double median = *middle;
    const auto agreeing = std::count_if(lpms.begin(), lpms.end(), [median](double lpm) {
        return std::abs(lpm / median - 1.0) <= AGREEING_SHARE;
    });
    return agreeing >= 2 && 3 * agreeing >= 2 * static_cast<std::ptrdiff_t>(lpms.size()) ? median
                                                                                         : 0.0;
}

double meanOfExponentialsThreshold(int count, double probability) {
    count = std::max(1, count);
    // Upper tail of the gamma distribution of integer shape: exp(-x) * sum x^i / i!.
    const auto tail = [count](double x) {
        double term = std::exp(-x), sum = 0.0;
        for (int i = 0; i < count; ++i) {
            sum += term;
            term *= x / (i + 1);
        }
        return sum;
    };
    double low = 0.0, high = 10.0 * count + 50.0;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (tail(mid) > probability ? low : high) = mid;
    }
    return 0.5 * (low + high) / count;
}

PeriodPings findPings(std::span<const float> samples, int sampleRate,
                      const FinderSettings& settings) {
    PeriodPings result;
    if (sampleRate < LOWEST_RATE || settings.partnerLpm <= 0 || samples.empty()) return result;
    const double dot = dotSeconds(settings.partnerLpm);
    // The dot filter reaches past 1 / (2 dot) either side of the pitch; a pitch nearer 0 Hz or the
    // Nyquist frequency would fold noise into it and break the noise statistics.
    const double margin = 0.5 / dot;
    const double lowestHz = std::max(settings.lowestToneHz, margin);
    const double highestHz = std::min(settings.highestToneHz, 0.5 * sampleRate - margin);
    // Steady carriers are taken away first: they would lift the noise floor.
    CarrierRemoval removal =
        removeSteadyCarriers(samples, sampleRate, CARRIER_LOWEST_HZ, 0.5 * sampleRate);
    result.carriers = std::move(removal.carriers);
    const std::vector<float> quiet = std::move(removal.samples);
    // Clicks are blanked before the pitch is looked for, and again at the pitch found.
    result.toneHz = settings.toneHz;
    if (result.toneHz <= 0.0) {
        const std::vector<double> tones = competingTones(findToneCandidates(
            blankImpulses(quiet, sampleRate, 0.0).samples, sampleRate, lowestHz, highestHz));
        if (!tones.empty()) result.toneHz = tones.front();
        if (tones.size() > 1) result.toneCandidates = tones;
    }
    if (result.toneHz <= 0.0) return result;
    const BlankedSamples blanked = blankImpulses(quiet, sampleRate, result.toneHz);
    const std::span<const float> clean = blanked.samples;
    const DotEnvelope envelope = dotEnvelope(clean, sampleRate, result.toneHz, dot);
    if (envelope.values.empty() || envelope.noisePower <= 0.0) return result;
    // Noise in 2500 Hz: the envelope's noise power is the sample noise over the window.
    const double noiseIn2500 =
        envelope.noisePower * envelope.windowSamples() * (2.0 * SNR_REFERENCE_HZ / sampleRate);
    result.noiseDbFs = 10.0 * std::log10(std::max(noiseIn2500, 1e-30) / 0.5);
    const std::vector<float> relative = relativePowers(envelope);
    const std::size_t perDot = envelope.wholeValuesPerDot();

    std::vector<Stretch> found;
    const std::size_t shortest = static_cast<std::size_t>(std::lround(SHORTEST_DOTS * perDot));
    for (int scale : SCALES_DOTS) {
        const double trialsPerMinute = 60.0 / (dot * scale);
        const double probability = DESIGN_FALSE_PER_MINUTE / SCALE_COUNT / trialsPerMinute;
        const double threshold = meanOfExponentialsThreshold(scale, probability);
        const std::vector<float> mean =
            scale == 1 ? relative : runningMean(relative, perDot * static_cast<std::size_t>(scale));
        stretchesAbove(mean, threshold, shortest, found);
    }
    if (found.empty()) return result;
    std::sort(found.begin(), found.end(),
              [](const Stretch& a, const Stretch& b) { return a.first < b.first; });
    std::vector<Stretch> joined;
    const std::size_t join = static_cast<std::size_t>(JOIN_DOTS * perDot);
    for (const Stretch& s : found) {
        if (!joined.empty() && s.first <= joined.back().last + join) {
            joined.back().last = std::max(joined.back().last, s.last);
        } else {
            joined.push_back(s);
        }
    }

    const std::vector<float> twoDots = runningMean(relative, 2 * perDot);
    // The peak is read from half-dot means: steadier than single values, and a dot's peak loses
    // little.
    const std::vector<float> halfDots = runningMean(relative, std::max<std::size_t>(1, perDot / 2));
    const double edge = meanOfExponentialsThreshold(2, EDGE_PROBABILITY);
    const std::size_t reach = static_cast<std::size_t>(FADE_GAP_DOTS * perDot);
    for (std::size_t j = 0; j < joined.size(); ++j) {
        Stretch s = joined[j];
        // The ends: the outermost clear two-dot values near the detection, then on through the
        // trail's rise and fade while clear values follow each other closer than a word gap,
        // never into the next ping.
        const std::size_t lowest = j > 0 ? joined[j - 1].last + 1 : 0;
        const std::size_t highest =
            j + 1 < joined.size() ? joined[j + 1].first - 1 : relative.size() - 1;
        const std::size_t from = std::max(lowest, s.first > join / 2 ? s.first - join / 2 : 0);
        const std::size_t to = std::min(highest, s.last + join / 2);
        std::size_t first = to + 1, last = from;
        for (std::size_t k = from; k <= to; ++k) {
            if (twoDots[k] > edge) {
                first = std::min(first, k);
                last = k;
            }
        }
        if (first <= last) {
            for (std::size_t k = last + 1; k <= highest && k <= last + reach; ++k) {
                if (twoDots[k] > edge) last = k;
            }
            for (std::size_t k = first; k > lowest && k + reach > first; --k) {
                if (twoDots[k - 1] > edge) first = k - 1;
            }
        }
        // Kept only when it is a ping's worth: noise at the edge can leave a single value.
        if (first <= last && last - first + 1 >= shortest) s = {first, last};
        // Clicks are wideband: a ping holds its power at the tone, not beside it.
        if (!narrowAtTone(clean, envelope, relative, s, lowest, highest)) continue;
        float peak = 0.0f;
        for (std::size_t k = s.first; k <= s.last; ++k) peak = std::max(peak, halfDots[k]);
        Ping ping;
        const double half = 0.5 * dot;
        ping.startSeconds = std::max(0.0, envelope.secondsAt(s.first) - half);
        ping.lengthSeconds = envelope.secondsAt(s.last) + half - ping.startSeconds;
        const double snr = envelope.snrAt(peak * envelope.noisePower);
        ping.peakSnrDb =
            snr > 0.0 ? std::max(LOWEST_SNR_DB, 10.0 * std::log10(snr)) : LOWEST_SNR_DB;
        ping.toneHz = result.toneHz + toneOffsetHz(envelope, relative, s);
        ping.otherStation = std::abs(ping.toneHz - result.toneHz) > OTHER_STATION_HZ ||
                            leftOfKeyedStation(clean, envelope, relative, s, result.carriers);
        ping.lpm = settings.partnerLpm;
        result.pings.push_back(std::move(ping));
    }
    if (!settings.decode) return result;
    readPings(clean, sampleRate, envelope, settings.partnerLpm, result);
    // Another station's pings hold none of the contact's texts.
    for (Ping& ping : result.pings) {
        if (ping.otherStation) continue;
        ping.matches = matchPing(clean, sampleRate, ping, envelope.noisePower * envelope.dotSamples,
                                 settings.contactTexts);
    }
    return result;
}

}  // namespace trelvik
