// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/ping_decoder.h"

#include <algorithm>
#include <cmath>
#include "receive/dot_measure.h"
#include "receive/impulse_blanker.h"
#include "receive/slot_decoder.h"

namespace trelvik {

namespace {

// The mark level is the largest power within this many dots on either side: more than a word
// gap, so a space between marks still sees the marks around it.
constexpr double LEVEL_REACH_DOTS = 5.0;
// Key down where the power is above this share of the mark level (half the mark's amplitude,
// where the dot filter's output crosses a mark's edge), and never below THRESHOLD_FLOOR times the
// noise.
constexpr float THRESHOLD_SHARE = 0.25f;
// Values above this share of the largest around count towards the mark level.
constexpr float LEVEL_SHARE = 0.5f;
constexpr float THRESHOLD_FLOOR = 3.0f;
// A mark whose mean power over the noise is below this is taken for noise.
constexpr double NOISE_MARK = 4.0;
// Runs shorter than this (dots) are noise flips and join their neighbours.
constexpr double GLITCH_DOTS = 0.45;
struct Run {
    bool mark = false;
    std::size_t first = 0;  // envelope index
    std::size_t count = 0;
};

// Runs of key down / key up over [first, last], with flips shorter than a glitch removed.
std::vector<Run> runsOf(const std::vector<bool>& down, std::size_t first, std::size_t glitch) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < down.size(); ++i) {
        if (runs.empty() || runs.back().mark != down[i]) {
            runs.push_back({down[i], first + i, 0});
        }
        ++runs.back().count;
    }
    // Short runs inside are merged into their neighbours, until none is left.
    bool merged = true;
    while (merged && runs.size() > 2) {
        merged = false;
        for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
            if (runs[i].count < glitch) {
                runs[i - 1].count += runs[i].count + runs[i + 1].count;
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i),
                           runs.begin() + static_cast<std::ptrdiff_t>(i + 2));
                merged = true;
                break;
            }
        }
    }
    return runs;
}

}  // namespace

KeyDecisions keyDecisions(const DotEnvelope& envelope, std::span<const float> relative,
                          std::size_t first, std::size_t last) {
    KeyDecisions out;
    if (relative.empty() || first > last || first >= relative.size()) return out;
    last = std::min(last, relative.size() - 1);
    const double perDot = envelope.valuesPerDot;
    const std::size_t reach = static_cast<std::size_t>(std::lround(LEVEL_REACH_DOTS * perDot));
    const std::size_t n = last - first + 1;
    // Half a dot more of averaging steadies the decisions; the mark level is taken from it too.
    const std::size_t half = std::max<std::size_t>(1, static_cast<std::size_t>(perDot / 2));
    std::vector<float> smooth(relative.size());
    {
        double sum = 0.0;
        for (std::size_t k = 0; k < relative.size(); ++k) {
            sum += relative[k];
            if (k >= half) sum -= relative[k - half];
            const std::size_t width = std::min(k + 1, half);
            // Centred: value k - half / 2 is the mean of the window ending at k.
            smooth[k - std::min(k, half / 2)] =
                static_cast<float>(sum / static_cast<double>(width));
        }
    }
    out.down.resize(n);
    out.level.resize(n);
    // The mark level: the mean of the clearly keyed values around (above a share of the
    // largest), so that the noise on the largest does not lift the threshold.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = first + i;
        const std::size_t from = k > reach ? k - reach : 0;
        const std::size_t to = std::min(relative.size() - 1, k + reach);
        const float largest =
            *std::max_element(smooth.begin() + static_cast<std::ptrdiff_t>(from),
                              smooth.begin() + static_cast<std::ptrdiff_t>(to + 1));
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t j = from; j <= to; ++j) {
            if (smooth[j] > LEVEL_SHARE * largest) {
                sum += smooth[j];
                ++count;
            }
        }
        out.level[i] = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : largest;
        const float threshold = std::max(THRESHOLD_FLOOR, THRESHOLD_SHARE * out.level[i]);
        out.down[i] = smooth[k] > threshold;
    }
    const std::size_t glitch =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(GLITCH_DOTS * perDot)));
    for (const Run& run : runsOf(out.down, 0, glitch)) {
        std::fill_n(out.down.begin() + static_cast<std::ptrdiff_t>(run.first), run.count, run.mark);
    }
    return out;
}

namespace {

// The key's runs over [first, last] with marks that hardly stand over the noise turned into
// space, from the first mark to the last.
std::vector<Run> markRuns(const KeyDecisions& key, std::span<const float> relative,
                          std::size_t first) {
    std::vector<Run> runs = runsOf(key.down, first, 1);
    for (Run& run : runs) {
        if (!run.mark) continue;
        double sum = 0.0;
        for (std::size_t k = run.first; k < run.first + run.count; ++k) sum += relative[k];
        if (sum / static_cast<double>(run.count) < NOISE_MARK) run.mark = false;
    }
    std::vector<Run> joined;
    for (const Run& run : runs) {
        if (!joined.empty() && joined.back().mark == run.mark) {
            joined.back().count += run.count;
        } else {
            joined.push_back(run);
        }
    }
    while (!joined.empty() && !joined.front().mark) joined.erase(joined.begin());
    while (!joined.empty() && !joined.back().mark) joined.pop_back();
    return joined;
}

}  // namespace

DecodedText decodeEnvelope(const DotEnvelope& envelope, std::span<const float> relative,
                           std::size_t first, std::size_t last) {
    const KeyDecisions key = keyDecisions(envelope, relative, first, last);
    if (key.down.empty()) return {};
    return decodeSlots(envelope, relative, key.level, first, std::min(last, relative.size() - 1))
        .decoded;
}

PingReading readPing(std::span<const float> samples, int sampleRate, const PingStretch& stretch) {
    PingReading reading;
    const double told = stretch.toldDotSeconds;
    if (told <= 0.0 || sampleRate <= 0 || stretch.noisePerSample <= 0.0) return reading;
    // The stretch with room for a dot filter's window on either side.
    const auto envelopeAt = [&](double dot) {
        const double from = std::max(0.0, stretch.startSeconds - 2.0 * dot);
        const auto first = static_cast<std::size_t>(from * sampleRate);
        const auto count =
            static_cast<std::size_t>((stretch.lengthSeconds + 4.0 * dot) * sampleRate);
        DotEnvelope envelope = dotEnvelope(samples, sampleRate, stretch.toneHz, dot, first, count);
        envelope.noisePower = stretch.noisePerSample / envelope.dotSamples;
        return envelope;
    };
    // Values whose window's middle lies half a dot inside the stretch's ends, and the key's
    // decisions over them.
    struct Values {
        std::vector<float> relative;
        std::size_t first = 0;
        std::size_t last = 0;
        KeyDecisions key;
    };
    const auto valuesOf = [&](const DotEnvelope& envelope) {
        Values v;
        v.relative = relativePowers(envelope);
        if (v.relative.empty()) return v;
        const double half = 0.5 * envelope.dotSamples / sampleRate;
        const double last = static_cast<double>(v.relative.size() - 1);
        v.first = static_cast<std::size_t>(
            std::clamp(std::ceil(envelope.valueAt(stretch.startSeconds + half)), 0.0, last));
        v.last = static_cast<std::size_t>(std::clamp(
            std::floor(envelope.valueAt(stretch.startSeconds + stretch.lengthSeconds - half)),
            static_cast<double>(v.first), last));
        v.key = keyDecisions(envelope, v.relative, v.first, v.last);
        return v;
    };
    // The marks at the told dot give the ping's own dot.
    const DotEnvelope toldEnvelope = envelopeAt(told);
    const Values toldValues = valuesOf(toldEnvelope);
    if (toldValues.key.down.empty()) return reading;
    std::vector<KeyedMark> marks;
    for (const Run& run : markRuns(toldValues.key, toldValues.relative, toldValues.first)) {
        if (!run.mark) continue;
        marks.push_back(
            {toldEnvelope.secondsAt(static_cast<double>(run.first) - 0.5),
             toldEnvelope.secondsAt(static_cast<double>(run.first + run.count - 1) + 0.5)});
    }
    const MeasuredDot measured = measureDot(marks, told);
    reading.speedMeasured = measured.dotSeconds > 0.0;
    double dot = measured.dotSeconds > 0.0 ? measured.dotSeconds : stretch.fallbackDotSeconds;
    if (dot <= 0.0) dot = told;
    const DotEnvelope envelope = dot == told ? toldEnvelope : envelopeAt(dot);
    const Values values = dot == told ? toldValues : valuesOf(envelope);
    if (values.key.down.empty()) return reading;
    const SlotDecoding decoding =
        decodeSlots(envelope, values.relative, values.key.level, values.first, values.last);
    reading.decoded = decoding.decoded;
    reading.dotSeconds = decoding.dotSeconds;
    return reading;
}

DecodedText decodePing(std::span<const float> samples, int sampleRate, const Ping& ping,
                       int partnerLpm) {
    // The envelope over the whole buffer gives the noise; clicks are blanked as the finder does.
    const BlankedSamples blanked = blankImpulses(samples, sampleRate, ping.toneHz);
    const DotEnvelope envelope =
        dotEnvelope(blanked.samples, sampleRate, ping.toneHz, dotSeconds(partnerLpm));
    if (envelope.values.empty()) return {};
    return readPing(blanked.samples, sampleRate,
                    {.startSeconds = ping.startSeconds,
                     .lengthSeconds = ping.lengthSeconds,
                     .toneHz = ping.toneHz,
                     .toldDotSeconds = dotSeconds(partnerLpm),
                     .noisePerSample = envelope.noisePower * envelope.dotSamples})
        .decoded;
}

}  // namespace trelvik
