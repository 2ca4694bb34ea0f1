// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/ping_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "keyer/morse_table.h"
#include "receive/dot_measure.h"
#include "receive/impulse_blanker.h"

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
// Mark: dot below 2 dots, dash above. Space: element gap below 2, letter gap below 3.5 (the
// letter gaps of the keyers are 2.7 and 3 dots, their word gaps 4 and more), word gap above.
constexpr double DASH_FROM_DOTS = 2.0;
constexpr double LETTER_GAP_FROM_DOTS = 2.0;
constexpr double WORD_GAP_FROM_DOTS = 3.5;
// Lengths this close (dots) to a boundary leave the character uncertain.
constexpr double AMBIGUITY_DOTS = 0.35;
// Marks longer than this are no Morse element (two dashes run together, a carrier).
constexpr double LONGEST_MARK_DOTS = 5.0;
// A character is uncertain when the next likeliest reading is less than this (natural log of
// the likelihood ratio) behind.
constexpr double CLEAR_MARGIN = 2.0;
// A character whose marks stand less than this over the noise (power ratio) is uncertain.
constexpr float CLEAR_LEVEL = 8.0f;
// Characters at a ping's ends whose mark level (power over the noise) is below this are not
// printed: the slots cannot be told from noise there.
constexpr float STOP_LEVEL = 8.0f;
// A character is printed only where its weakest mark's mean power over the noise reaches this
// (a keyed dot's values are about half its peak): noise that the level of strong marks nearby
// lets through stays below it.
constexpr float WEAKEST_MARK = 5.0f;
// A ping's last character is printed only where its weakest mark's mean power is at least this
// share of the character's mark level.
constexpr float EDGE_KEEP_SHARE = 0.3f;

struct Run {
    bool mark = false;
    std::size_t first = 0;  // envelope index
    std::size_t count = 0;
};

char characterOf(std::string_view code) {
    for (const MorseEntry& entry : MORSE_TABLE) {
        if (entry.code == code && entry.character != '}') return entry.character;
    }
    return '*';
}

double logBesselI0(double x) {
    // The series for small x, the asymptotic form where the function would overflow.
    return x < 500.0 ? std::log(std::cyl_bessel_i(0.0, x))
                     : x - 0.5 * std::log(2.0 * std::numbers::pi * x);
}

struct SlotReading {
    char character = '*';
    double margin = 0.0;  // log-likelihood of the best code over the next best
};

// The character whose keying best explains the dot slots from the first mark's edge on, read
// as a listener who knows the speed would: each slot is one dot long, its value the dot filter's
// output at the slot's middle, weighed by the log-likelihood of a mark of the local level
// against noise. Codes one slot shorter or longer than the measured character take part too.
SlotReading readSlots(std::span<const float> relative, std::size_t first, std::size_t last,
                      double perDot, double markPower) {
    SlotReading reading;
    const int measured =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(last - first + 1) / perDot)));
    const int slots = measured + 2;
    std::vector<double> gain(static_cast<std::size_t>(slots), 0.0);
    for (int j = 0; j < slots; ++j) {
        // The slot's middle, t0 + (j + 1/2) dots, between the values around it.
        // The first value above the threshold is the one after the edge.
        const double at = static_cast<double>(first) - 0.5 + (j + 0.5) * perDot;
        if (at < 0.0) continue;
        const std::size_t k = static_cast<std::size_t>(at);
        if (k + 1 >= relative.size()) break;
        const double part = at - static_cast<double>(k);
        const double r = std::max(0.0, (1.0 - part) * relative[k] + part * relative[k + 1]);
        gain[static_cast<std::size_t>(j)] = logBesselI0(2.0 * std::sqrt(r * markPower)) - markPower;
    }
    double best = -1e300, second = -1e300;
    for (const MorseEntry& entry : MORSE_TABLE) {
        if (entry.character == '}') continue;
        int length = 0;
        for (char e : entry.code) length += (e == '.' ? 1 : 3) + 1;
        --length;
        if (std::abs(length - measured) > 1) continue;
        double score = 0.0;
        int j = 0;
        for (char e : entry.code) {
            const int on = e == '.' ? 1 : 3;
            for (int i = 0; i < on && j < slots; ++i) score += gain[static_cast<std::size_t>(j++)];
            ++j;  // the element gap
        }
        if (score > best) {
            second = best;
            best = score;
            reading.character = entry.character;
        } else if (score > second) {
            second = score;
        }
    }
    reading.margin = second > -1e299 ? best - second : best;
    return reading;
}

bool near(double value, double boundary) {
    return std::abs(value - boundary) < AMBIGUITY_DOTS;
}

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

// Characters at the ends whose marks stand below the decision level are the fade's noise (or
// the rise's): the text stops where the signal does.
// The text where the signal stands over the decision level. The ping's very first character
// mostly began before the trail rose (a rise takes a few ms, a character most of the time), and
// its last is whole only where its weakest mark stands well clear: a fading trail cuts a
// character's last marks first. Past a cut character the next one in may be doubtful too, so
// the ends are read inwards to the first character the decoder is sure of. Inside, a stretch
// that fell below the level (a burst's flutter) becomes one blank.
void trimToTheSignal(DecodedText& out, const std::vector<float>& levels,
                     const std::vector<float>& weakest, const std::vector<bool>& doubtful) {
    const std::size_t n = out.text.size();
    std::vector<bool> keep(n);
    for (std::size_t i = 0; i < n; ++i) {
        keep[i] = out.text[i] == ' ' || (weakest[i] >= WEAKEST_MARK && levels[i] >= STOP_LEVEL);
    }
    if (n > 0) keep[0] = false;
    const auto sure = [&](std::size_t i) { return keep[i] && out.text[i] != ' ' && !doubtful[i]; };
    // A character at the fade whose weakest mark fell well below its strongest may have lost
    // its last marks.
    const auto whole = [&](std::size_t i) { return weakest[i] >= EDGE_KEEP_SHARE * levels[i]; };
    std::size_t from = 0, to = n;
    while (from < to && !sure(from)) ++from;
    while (to > from && !(sure(to - 1) && whole(to - 1))) --to;
    DecodedText kept;
    for (std::size_t i = from; i < to; ++i) {
        const bool blank = !keep[i] || out.text[i] == ' ';
        if (blank && !kept.text.empty() && kept.text.back() == ' ') {
            kept.endSeconds.back() = out.endSeconds[i];
            continue;
        }
        kept.text.push_back(blank ? ' ' : out.text[i]);
        kept.uncertain.push_back(blank ? false : out.uncertain[i]);
        kept.startSeconds.push_back(out.startSeconds[i]);
        kept.endSeconds.push_back(out.endSeconds[i]);
    }
    out = std::move(kept);
}

}  // namespace

DecodedText decodeEnvelope(const DotEnvelope& envelope, std::span<const float> relative,
                           std::size_t first, std::size_t last) {
    DecodedText out;
    const KeyDecisions key = keyDecisions(envelope, relative, first, last);
    if (key.down.empty()) return out;
    const double perDot = envelope.valuesPerDot;
    const std::vector<Run> runs = markRuns(key, relative, first);
    if (runs.empty()) return out;

    std::vector<float> levels;   // per character: the mark level it was read at
    std::vector<float> weakest;  // per character: its weakest mark's mean power over the noise
    float weakestMark = 0.0f;
    std::vector<bool> doubtful;  // uncertain for a reason other than standing at an end
    std::string code;
    bool unsure = false;
    float markPower = 0.0f;
    std::size_t markValues = 0;
    std::size_t charFirst = 0;
    std::size_t charLast = 0;
    auto finish = [&](bool atEdge) {
        if (code.empty()) return;
        const float meanLevel = markValues > 0 ? markPower / static_cast<float>(markValues) : 0.0f;
        float level = 0.0f;
        for (std::size_t k = charFirst; k <= charLast; ++k) {
            level = std::max(level, key.level[k - first]);
        }
        const SlotReading slots =
            readSlots(relative, charFirst, charLast, perDot, std::max(1.0f, level - 1.0f));
        const char c = slots.character;
        out.text.push_back(c);
        levels.push_back(level);
        weakest.push_back(weakestMark);
        doubtful.push_back(unsure || slots.margin < CLEAR_MARGIN || c != characterOf(code) ||
                           meanLevel < CLEAR_LEVEL);
        out.uncertain.push_back(doubtful.back() || atEdge);
        // The dot filter's output crosses half the mark's amplitude where its window's middle
        // passes the edge: the first and last values above the threshold are the edges.
        out.startSeconds.push_back(envelope.secondsAt(static_cast<double>(charFirst) - 0.5));
        out.endSeconds.push_back(envelope.secondsAt(static_cast<double>(charLast) + 0.5));
        code.clear();
        unsure = false;
        markPower = 0.0f;
        markValues = 0;
        weakestMark = 0.0f;
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        const double dots = static_cast<double>(run.count) / perDot;
        if (run.mark) {
            if (code.empty()) charFirst = run.first;
            charLast = run.first + run.count - 1;
            code.push_back(dots < DASH_FROM_DOTS ? '.' : '-');
            unsure = unsure || near(dots, DASH_FROM_DOTS) || dots > LONGEST_MARK_DOTS ||
                     dots < GLITCH_DOTS;
            float sum = 0.0f;
            for (std::size_t k = run.first; k < run.first + run.count; ++k) sum += relative[k];
            markPower += sum;
            markValues += run.count;
            const float mean = sum / static_cast<float>(run.count);
            weakestMark = code.size() == 1 ? mean : std::min(weakestMark, mean);
            continue;
        }
        if (dots < LETTER_GAP_FROM_DOTS) {
            unsure = unsure || near(dots, LETTER_GAP_FROM_DOTS);
            continue;
        }
        const bool ambiguous = near(dots, LETTER_GAP_FROM_DOTS);
        unsure = unsure || ambiguous;
        // The first character may have begun before the ping rose.
        finish(out.text.empty());
        if (dots >= WORD_GAP_FROM_DOTS) {
            out.text.push_back(' ');
            levels.push_back(levels.empty() ? 0.0f : levels.back());
            weakest.push_back(weakest.empty() ? 0.0f : weakest.back());
            doubtful.push_back(false);
            out.uncertain.push_back(near(dots, WORD_GAP_FROM_DOTS));
            out.startSeconds.push_back(envelope.secondsAt(static_cast<double>(run.first)));
            out.endSeconds.push_back(
                envelope.secondsAt(static_cast<double>(run.first + run.count - 1)));
        } else if (near(dots, WORD_GAP_FROM_DOTS) && !out.uncertain.empty()) {
            out.uncertain.back() = true;
        }
    }
    // The last character may go on past the ping's fade.
    finish(true);
    trimToTheSignal(out, levels, weakest, doubtful);
    return out;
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
    // Values whose window's middle lies half a dot inside the stretch's ends.
    const auto decode = [&](const DotEnvelope& envelope, std::vector<KeyedMark>* marks) {
        const std::vector<float> relative = relativePowers(envelope);
        if (relative.empty()) return DecodedText{};
        const double half = 0.5 * envelope.dotSamples / sampleRate;
        const double last = static_cast<double>(relative.size() - 1);
        const auto first = static_cast<std::size_t>(
            std::clamp(std::ceil(envelope.valueAt(stretch.startSeconds + half)), 0.0, last));
        const auto end = static_cast<std::size_t>(std::clamp(
            std::floor(envelope.valueAt(stretch.startSeconds + stretch.lengthSeconds - half)),
            static_cast<double>(first), last));
        if (marks != nullptr) {
            const KeyDecisions key = keyDecisions(envelope, relative, first, end);
            for (const Run& run : markRuns(key, relative, first)) {
                if (!run.mark) continue;
                marks->push_back(
                    {envelope.secondsAt(static_cast<double>(run.first) - 0.5),
                     envelope.secondsAt(static_cast<double>(run.first + run.count - 1) + 0.5)});
            }
        }
        return decodeEnvelope(envelope, relative, first, end);
    };
    std::vector<KeyedMark> marks;
    const DotEnvelope toldEnvelope = envelopeAt(told);
    reading.decoded = decode(toldEnvelope, &marks);
    reading.dotSeconds = told;
    const MeasuredDot measured = measureDot(marks, told);
    const double dot = measured.dotSeconds > 0.0 ? measured.dotSeconds : stretch.fallbackDotSeconds;
    reading.speedMeasured = measured.dotSeconds > 0.0;
    if (dot > 0.0 && dot != told) {
        reading.decoded = decode(envelopeAt(dot), nullptr);
        reading.dotSeconds = dot;
    }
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
