// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/message_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "keyer/keyed_pattern.h"
#include "keyer/morse_table.h"

namespace trelvik {

namespace {

// The dot tried at these shares off the ping's measured one: the measurement is good to a few
// per cent, and over a call of some fifty dots a 1 % error moves the last marks by half a dot.
constexpr double SCALES[] = {-0.04, -0.03, -0.02, -0.01, 0.0, 0.01, 0.02, 0.03, 0.04};
// Offsets tried within a dot: a quarter dot apart.
constexpr int PHASES = 4;
// The mark level is read from the mean power over this many dots on either side, of which marks
// fill about this share in running text.
constexpr double LEVEL_DOTS = 12.0;
constexpr double MARK_SHARE = 0.45;
// A text may reach this far past the ping's found ends: the finder's ends lie where the fade
// sinks into the noise, and a text's last marks may be just past them.
constexpr double REACH_DOTS = 4.0;
// The other texts compared start within this many dots of the match's start.
constexpr int OTHER_START_DOTS = 2;
// The least evidence (natural log, over noise alone) a match needs, so a weak ping whose
// every reading is poor names nothing.
constexpr double LEAST_EVIDENCE_NATS = 12.0;
// The share of slots a flutter, a click or another signal shows the other way round: one slot
// then says at most ln((1 - e) / e), about 5 nats, so no single slot decides.
constexpr double SLOT_ERROR = 0.005;
// Places tested per ping, and matches kept.
constexpr int MOST_TESTS = 8;
// A place where the text loses more than this against reading each slot on its own (a few
// slots read clearly the other way) is not compared further: no text wins there by the margin.
constexpr double MOST_SHORTFALL_NATS = 12.0;
// Places are looked for at every SCAN_STEP-th dot and offset tried.
constexpr std::size_t SCAN_STEP = 2;
// The text is tried again at the dots within this many steps of the place's.
constexpr std::size_t RIVAL_SCALE_STEPS = 1;
constexpr int MOST_MATCHES = 6;

constexpr double NONE = -std::numeric_limits<double>::infinity();

// ln I0(x) for x >= 0 by the polynomial approximations of Abramowitz and Stegun 9.8.1 and 9.8.2
// (relative error below 2e-7): the library's Bessel function is far too slow for every value.
double logBesselI0(double x) {
    if (x < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return std::log(
            1.0 + t * (3.5156229 +
                       t * (3.0899424 +
                            t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813))))));
    }
    const double t = 3.75 / x;
    const double p =
        0.39894228 +
        t * (0.01328592 +
             t * (0.00225319 +
                  t * (-0.00157565 +
                       t * (0.00916281 +
                            t * (-0.02057706 +
                                 t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    return x - 0.5 * std::log(x) + std::log(p);
}

// Per value: the log-likelihood ratio of a mark (at the local mark level) over a space, for a
// value whose window lies wholly in the mark or the space. The level is the higher of the mean
// powers before and after the value: at a ping's rise and in its fade the side in the ping
// gives it, so the first and the last character are read at the ping's level, and a text laid
// on the noise just outside the ping is charged for the marks it puts there.
std::vector<double> slotEvidence(std::span<const float> relative, double valuesPerDot) {
    const std::size_t n = relative.size();
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + relative[k];
    const auto side = static_cast<std::size_t>(std::max(1.0, LEVEL_DOTS * valuesPerDot));
    const auto mean = [&](std::size_t from, std::size_t to) {
        return (prefix[to] - prefix[from]) / static_cast<double>(to - from);
    };
    std::vector<double> evidence(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double before = mean(k > side ? k - side : 0, k + 1);
        const double after = mean(k, std::min(n, k + side + 1));
        const double level = std::max(0.0, std::max(before, after) - 1.0) / MARK_SHARE;
        const double power = std::max(0.0f, relative[k]);
        const double llr = logBesselI0(2.0 * std::sqrt(level * power)) - level;
        // A trail flutters and a click or a nearby station can fill a space: each slot may be
        // read wrong with the share SLOT_ERROR, which bounds what one slot can say.
        const double odds = std::exp(std::clamp(llr, -50.0, 50.0));
        evidence[k] = std::log(((1.0 - SLOT_ERROR) * odds + SLOT_ERROR) /
                               ((1.0 - SLOT_ERROR) + SLOT_ERROR * odds));
    }
    return evidence;
}

// The evidence sampled at one dot and one offset: slot j's middle at value
// origin + j * valuesPerDot, with running sums so a mark of any length costs one subtraction.
struct Grid {
    double origin = 0.0;  // value index of slot 0's middle
    double valuesPerDot = 1.0;
    std::vector<double> sums;   // sums[j]: slots 0..j-1
    std::vector<double> above;  // the same for the slots' evidence where it favours a mark
    int slots() const { return static_cast<int>(sums.size()) - 1; }
    // What a text loses at slot `at` against reading each slot of its stretch on its own.
    double shortfall(const KeyedPattern& pattern, int at, double score) const {
        const auto from = static_cast<std::size_t>(at);
        return above[from + static_cast<std::size_t>(pattern.lengthDots)] - above[from] - score;
    }
    // The marks' score at slot at, or NONE as soon as the text loses more than `most` against
    // reading each slot of its stretch so far on its own (that loss only grows mark by mark).
    double marksLosingAtMost(const KeyedPattern& pattern, int at, double most) const {
        const auto from = static_cast<std::size_t>(at);
        double total = 0.0;
        for (const PatternMark& m : pattern.marks) {
            const auto start = from + static_cast<std::size_t>(m.startDot);
            const auto end = start + static_cast<std::size_t>(m.lengthDots);
            total += sums[end] - sums[start];
            if (above[end] - above[from] - total > most)
                return -std::numeric_limits<double>::infinity();
        }
        return total;
    }
    double marks(const KeyedPattern& pattern, int at) const {
        double total = 0.0;
        for (const PatternMark& m : pattern.marks) {
            total += sums[static_cast<std::size_t>(at + m.startDot + m.lengthDots)] -
                     sums[static_cast<std::size_t>(at + m.startDot)];
        }
        return total;
    }
    // What favours a mark in the letter gaps before slot at and after at + length.
    double flankMarks(int at, int length) const {
        const auto positive = [&](int from, int to) {
            from = std::clamp(from, 0, slots());
            to = std::clamp(to, 0, slots());
            return above[static_cast<std::size_t>(to)] - above[static_cast<std::size_t>(from)];
        };
        return positive(at - LETTER_GAP_DOTS, at) +
               positive(at + length, at + length + LETTER_GAP_DOTS);
    }
    // The same counting only slots [low, high).
    double marksWithin(const KeyedPattern& pattern, int at, int low, int high) const {
        double total = 0.0;
        high = std::min(high, slots());
        for (const PatternMark& m : pattern.marks) {
            const int from = std::max(low, at + m.startDot);
            const int to = std::min(high, at + m.startDot + m.lengthDots);
            if (from < to) {
                total += sums[static_cast<std::size_t>(to)] - sums[static_cast<std::size_t>(from)];
            }
        }
        return total;
    }
    // Value index where slot j begins.
    double startOf(double j) const { return origin + (j - 0.5) * valuesPerDot; }
};

Grid makeGrid(const std::vector<double>& evidence, double origin, double valuesPerDot, int slots) {
    Grid grid;
    grid.origin = origin;
    grid.valuesPerDot = valuesPerDot;
    grid.sums.assign(static_cast<std::size_t>(slots) + 1, 0.0);
    grid.above = grid.sums;
    const double lastValue = static_cast<double>(evidence.size()) - 1.0;
    for (int j = 0; j < slots; ++j) {
        const double x = origin + j * valuesPerDot;
        double e = 0.0;  // outside the envelope nothing is known
        if (x >= 0.0 && x <= lastValue) {
            const auto k = static_cast<std::size_t>(x);
            const double f = x - static_cast<double>(k);
            e = k + 1 < evidence.size() ? (1.0 - f) * evidence[k] + f * evidence[k + 1]
                                        : evidence[k];
        }
        const auto n = static_cast<std::size_t>(j);
        grid.sums[n + 1] = grid.sums[n] + e;
        grid.above[n + 1] = grid.above[n] + std::max(0.0, e);
    }
    return grid;
}

// Every character the keyer can send, as a pattern.
const std::vector<KeyedPattern>& characterPatterns() {
    static const std::vector<KeyedPattern> patterns = [] {
        std::vector<KeyedPattern> out;
        for (const MorseEntry& entry : MORSE_TABLE) {
            out.push_back(keyedPattern(std::string_view(&entry.character, 1)));
        }
        return out;
    }();
    return patterns;
}

// The best rival of a text (its characters' table indices) on a grid, counting only slots
// [low, high) (the text's stretch: what lies outside counts for neither, the text says nothing
// about it): any other text as long as it starting at slots [from, to], and any shorter text
// starting anywhere in the stretch, the text's own beginning or end alone included, so every
// character of a match must be seen. NONE when nothing fits.
double bestRival(const Grid& grid, const std::vector<int>& text, bool wordGaps, int from, int to,
                 int low, int high) {
    const std::vector<KeyedPattern>& patterns = characterPatterns();
    const int slots = grid.slots();
    low = std::max(0, low);
    high = std::min(high, slots);
    if (low >= high || text.empty()) return NONE;
    // Per start slot of the next character: the best score so far of a path whose characters
    // so far are the text's from its start (same), or not (other).
    std::vector<double> same(static_cast<std::size_t>(slots) + 1, NONE);
    std::vector<double> other(same.size(), NONE);
    for (int i = low; i < high; ++i) {
        (i >= from && i <= to ? same : other)[static_cast<std::size_t>(i)] = 0.0;
    }
    int first = low, last = high - 1;
    double best = NONE;
    for (std::size_t c = 0; c < text.size(); ++c) {
        const bool lastCharacter = c + 1 == text.size();
        std::vector<double> nextSame(same.size(), NONE);
        std::vector<double> nextOther(same.size(), NONE);
        int nextLow = slots + 1, nextHigh = -1;
        for (int at = first; at <= last; ++at) {
            const double s = same[static_cast<std::size_t>(at)];
            const double o = other[static_cast<std::size_t>(at)];
            if (s == NONE && o == NONE) continue;
            for (std::size_t ch = 0; ch < patterns.size(); ++ch) {
                // A character may run past the grid's end: nothing is known there.
                const KeyedPattern& p = patterns[ch];
                const double gain = grid.marksWithin(p, at, low, high);
                const bool sameCharacter = static_cast<int>(ch) == text[c];
                // From a path still equal to the text: equal on only with the same character.
                const double toOther = std::max(o, sameCharacter ? NONE : s);
                const double toSame = sameCharacter ? s : NONE;
                if (toOther != NONE) best = std::max(best, toOther + gain);
                // A text shorter than this one is a rival even when it is its beginning.
                if (!lastCharacter && toSame != NONE) best = std::max(best, toSame + gain);
                if (lastCharacter) continue;
                // The next character after a letter gap, or after a word gap where the text
                // has one too (a call is not read as two words).
                for (int gap : {LETTER_GAP_DOTS, WORD_GAP_DOTS}) {
                    if (gap == WORD_GAP_DOTS && !wordGaps) continue;
                    const int next = std::min(slots, at + p.lengthDots + gap);
                    const auto n = static_cast<std::size_t>(next);
                    if (toOther != NONE) nextOther[n] = std::max(nextOther[n], toOther + gain);
                    if (toSame != NONE) nextSame[n] = std::max(nextSame[n], toSame + gain);
                    nextLow = std::min(nextLow, next);
                    nextHigh = std::max(nextHigh, next);
                }
            }
        }
        if (lastCharacter) break;
        same.swap(nextSame);
        other.swap(nextOther);
        first = nextLow;
        last = nextHigh;
        if (first > last) break;
    }
    return best;
}

struct Candidate {
    const std::string* text = nullptr;
    KeyedPattern pattern;
    std::vector<int> characters;  // table indices, blanks left out
    bool wordGaps = false;        // a blank in the text
};

struct Place {
    std::size_t candidate = 0;
    std::size_t grid = 0;
    int slot = 0;
    double score = NONE;
    double shortfall = 0.0;
    double startValue = 0.0;  // where its first mark begins
    double endValue = 0.0;    // where its last mark ends
};

bool overlaps(const Place& a, double startValue, double endValue) {
    return a.startValue < endValue && startValue < a.endValue;
}

}  // namespace

std::vector<MessageMatch> matchMessages(const DotEnvelope& envelope,
                                        std::span<const float> relative, std::size_t first,
                                        std::size_t last, double dotSeconds,
                                        std::span<const std::string> texts) {
    std::vector<MessageMatch> matches;
    if (texts.empty() || relative.empty() || dotSeconds <= 0.0 || first > last) return matches;
    last = std::min(last, relative.size() - 1);
    std::vector<Candidate> candidates;
    for (const std::string& text : texts) {
        Candidate c;
        c.text = &text;
        c.pattern = keyedPattern(text);
        c.wordGaps = text.find(' ') != std::string::npos;
        for (char ch : text) {
            const int index = morseIndexOf(ch);
            if (index != MORSE_NONE) c.characters.push_back(index);
        }
        if (!c.pattern.marks.empty()) candidates.push_back(std::move(c));
    }
    if (candidates.empty()) return matches;

    const double valuesPerDot = dotSeconds / envelope.stepSeconds();
    const std::vector<double> evidence = slotEvidence(relative, valuesPerDot);
    std::vector<Grid> grids;
    for (double scale : SCALES) {
        const double perDot = valuesPerDot * (1.0 + scale);
        const double from = static_cast<double>(first) - REACH_DOTS * perDot;
        const int slots =
            static_cast<int>((static_cast<double>(last - first) / perDot) + 2.0 * REACH_DOTS) + 1;
        for (int phase = 0; phase < PHASES; ++phase) {
            grids.push_back(makeGrid(evidence, from + perDot * phase / PHASES, perDot, slots));
        }
    }

    // Each candidate's best place per dot of start over every dot and offset tried, those that
    // lose least against reading each slot on its own first: the other texts are compared there.
    std::vector<Place> places;
    const double origin = grids.front().startOf(0);
    const auto buckets = static_cast<std::size_t>(grids.front().slots()) + 2;
    std::vector<Place> best(buckets);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const KeyedPattern& pattern = candidates[c].pattern;
        std::fill(best.begin(), best.end(), Place{});
        // Looked for at every other dot and offset; the test of a place tries those between.
        for (std::size_t g = 0; g < grids.size(); ++g) {
            if ((g / PHASES) % SCAN_STEP != 0 || (g % PHASES) % SCAN_STEP != 0) continue;
            const Grid& grid = grids[g];
            for (int at = 0; at + pattern.lengthDots <= grid.slots(); ++at) {
                const double score = grid.marksLosingAtMost(pattern, at, MOST_SHORTFALL_NATS);
                if (score < LEAST_EVIDENCE_NATS) continue;
                const double start = grid.startOf(at);
                const auto b =
                    std::min(buckets - 1, static_cast<std::size_t>(std::max(
                                              0L, std::lround((start - origin) / valuesPerDot))));
                const double shortfall = grid.shortfall(pattern, at, score);
                if (best[b].score == NONE || shortfall < best[b].shortfall) {
                    best[b] = {
                        c, g, at, score, shortfall, start, grid.startOf(at + pattern.lengthDots)};
                }
            }
        }
        for (const Place& p : best) {
            if (p.score != NONE) places.push_back(p);
        }
    }
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.shortfall < b.shortfall; });

    std::vector<Place> kept;
    std::vector<Place> tried;
    int tests = 0;
    for (const Place& place : places) {
        if (tests >= MOST_TESTS || static_cast<int>(kept.size()) >= MOST_MATCHES) break;
        const auto clashes = [&](const Place& other) {
            return overlaps(other, place.startValue, place.endValue);
        };
        if (std::any_of(kept.begin(), kept.end(), clashes)) continue;
        // A place of the same text near one already tried is that place again.
        const double near = OTHER_START_DOTS * valuesPerDot;
        if (std::any_of(tried.begin(), tried.end(), [&](const Place& t) {
                return t.candidate == place.candidate &&
                       std::abs(t.startValue - place.startValue) <= near;
            })) {
            continue;
        }
        ++tests;
        tried.push_back(place);
        const Candidate& candidate = candidates[place.candidate];
        // The text at its best near the place: the dots near the place's, a start near it.
        double score = NONE;
        std::size_t bestGrid = place.grid;
        int bestAt = place.slot;
        const std::size_t placeScale = place.grid / PHASES;
        for (std::size_t g = 0; g < grids.size(); ++g) {
            const std::size_t scale = g / PHASES;
            if (scale + RIVAL_SCALE_STEPS < placeScale || scale > placeScale + RIVAL_SCALE_STEPS) {
                continue;
            }
            const Grid& grid = grids[g];
            // The slots of this grid within OTHER_START_DOTS of the place's start.
            const double slot = (place.startValue - grid.startOf(0)) / grid.valuesPerDot;
            const int from = std::max(0, static_cast<int>(std::ceil(slot - OTHER_START_DOTS)));
            const int to = static_cast<int>(std::floor(slot + OTHER_START_DOTS));
            for (int at = from; at <= to && at + candidate.pattern.lengthDots <= grid.slots();
                 ++at) {
                // The text says key up in the letter gaps around it: what favours a mark there
                // (the end of a longer text that holds this one) counts against it.
                const double own = grid.marks(candidate.pattern, at) -
                                   grid.flankMarks(at, candidate.pattern.lengthDots);
                if (own > score) {
                    score = own;
                    bestGrid = g;
                    bestAt = at;
                }
            }
        }
        // The other texts are read where the text fits best, on its own slots: at another dot or
        // offset the slots of a strong ping blur, and a text with one mark more than this one
        // would fill a gap there for nothing.
        const Grid& grid = grids[bestGrid];
        const int low = bestAt - LETTER_GAP_DOTS;
        const int high = low + candidate.pattern.lengthDots + 2 * LETTER_GAP_DOTS;
        const double rival =
            bestRival(grid, candidate.characters, candidate.wordGaps, bestAt - OTHER_START_DOTS,
                      bestAt + OTHER_START_DOTS, low, high);
        const double margin = score - rival;
        if (margin < MATCH_MARGIN_NATS) continue;
        kept.push_back(place);
        MessageMatch match;
        match.text = *candidate.text;
        // A slot's edge lies where a window would be centred on it.
        match.startSeconds = envelope.secondsAt(place.startValue);
        match.endSeconds = envelope.secondsAt(place.endValue);
        match.marginNats = margin;
        matches.push_back(std::move(match));
    }
    std::sort(matches.begin(), matches.end(), [](const MessageMatch& a, const MessageMatch& b) {
        return a.startSeconds < b.startSeconds;
    });
    return matches;
}

std::vector<MessageMatch> matchPing(std::span<const float> samples, int sampleRate,
                                    const Ping& ping, double noisePerSample,
                                    std::span<const std::string> texts) {
    if (texts.empty() || ping.lpm <= 0.0 || sampleRate <= 0 || noisePerSample <= 0.0) return {};
    const double dot = 6.0 / ping.lpm;
    // The ping's stretch and room for a text reaching past its ends at the slowest dot tried.
    const double reach = (REACH_DOTS + 2.0) * dot * (1.0 + SCALES[std::size(SCALES) - 1]);
    const double from = std::max(0.0, ping.startSeconds - reach);
    const double to = ping.startSeconds + ping.lengthSeconds + reach;
    const auto first = static_cast<std::size_t>(from * sampleRate);
    const auto count = static_cast<std::size_t>((to - from) * sampleRate);
    DotEnvelope envelope = dotEnvelope(samples, sampleRate, ping.toneHz, dot, first, count);
    if (envelope.values.empty()) return {};
    envelope.noisePower = noisePerSample / envelope.dotSamples;
    const std::vector<float> relative = relativePowers(envelope);
    const double firstValue = std::max(0.0, envelope.valueAt(ping.startSeconds + 0.5 * dot));
    const double lastValue =
        std::max(firstValue, envelope.valueAt(ping.startSeconds + ping.lengthSeconds - 0.5 * dot));
    return matchMessages(envelope, relative, static_cast<std::size_t>(firstValue),
                         static_cast<std::size_t>(lastValue), dot, texts);
}

std::string matchedText(const Ping& ping) {
    std::string text;
    for (const MessageMatch& m : ping.matches) {
        if (!text.empty()) text += ' ';
        text += m.text;
    }
    return text;
}

}  // namespace trelvik
