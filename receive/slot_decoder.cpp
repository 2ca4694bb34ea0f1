// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/slot_decoder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "keyer/morse_table.h"

namespace trelvik {

namespace {

// Letter gaps: from this many dots (the keyers' are 2.7 and 3 dots, less a tenth of a dot for a
// late edge), word gaps from WORD_GAP_FROM_DOTS (the keyers' are 4 and more).
constexpr double LETTER_GAP_FROM_DOTS = 2.5;
constexpr double WORD_GAP_FROM_DOTS = 3.6;
// A word gap this close to the boundary leaves the blank uncertain.
constexpr double AMBIGUITY_DOTS = 0.4;
// The mark level (power over the noise, less the noise) is never taken below this: where the
// ping has faded a slot's value says little either way.
constexpr double LOWEST_MARK = 0.5;
// One slot's value counts against a mark by no more than this (natural log) or this share of
// the mark level: a dash with one faded slot stays a dash where its other slots are clear, and
// where the ping is strong a space is never read as part of a mark.
constexpr double WEAKEST_SLOT = -8.0;
constexpr double WEAKEST_SLOT_SHARE = 1.0;
// A character is uncertain when the next likeliest reading (another code at the same place, or
// none) is less than this (natural log of the likelihood ratio) behind.
constexpr double CLEAR_MARGIN = 2.0;
// A character whose marks stand less than this over the noise (power ratio) is uncertain.
constexpr float CLEAR_LEVEL = 8.0f;
// Characters whose mark level (power over the noise) falls below this at any of their marks
// are not printed: the slots cannot be told from noise there.
constexpr float STOP_LEVEL = 7.0f;
// A ping's last character is printed only where each of its marks' mean power is at least this
// share of the mark level there: a fading trail cuts a character's last marks first.
constexpr float EDGE_KEEP_SHARE = 0.3f;

// Each character costs this (natural log): a slot that is weak against the level around it
// does not split a character in two, and noise does not make characters of its own.
constexpr double CHARACTER_COST = 6.0;
// The carrier's phase is taken from the values within this many dots.
constexpr double PHASE_REACH_DOTS = 6.0;

// A code as slots: its marks' first slots and lengths, and its length without the gap after.
struct SlotCode {
    char character = '*';
    std::vector<int> markStarts;
    std::vector<int> markLengths;
    int slots = 0;
};

const std::vector<SlotCode>& slotCodes() {
    static const std::vector<SlotCode> codes = [] {
        std::vector<SlotCode> out;
        for (const MorseEntry& entry : MORSE_TABLE) {
            if (entry.character == '}') continue;
            SlotCode code;
            code.character = entry.character;
            for (char e : entry.code) {
                if (code.slots > 0) ++code.slots;  // the element gap
                const int on = e == '.' ? 1 : 3;
                code.markStarts.push_back(code.slots);
                code.markLengths.push_back(on);
                code.slots += on;
            }
            out.push_back(std::move(code));
        }
        return out;
    }();
    return codes;
}

int longestCode() {
    int longest = 0;
    for (const SlotCode& code : slotCodes()) longest = std::max(longest, code.slots);
    return longest;
}

// The log-likelihood of a mark of power m (over the noise) against noise alone, for a value
// whose part in phase with the carrier is y (over the noise's amplitude): Gaussian with variance
// 1/2 around the mark's amplitude, or around 0. The ping's flutter and fade leave a mark's own
// power below the level around it now and then, so a mark of half the level is as likely, and a
// slot with nothing in it counts against a mark by at most the larger of WEAKEST_SLOT and
// WEAKEST_SLOT_SHARE of the level.
double coherentLikelihood(double y, double m) {
    constexpr double SHARES[] = {1.0, 0.5};
    double terms[std::size(SHARES)];
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < std::size(SHARES); ++i) {
        const double a = std::sqrt(SHARES[i] * m);
        terms[i] = 2.0 * a * y - a * a;
        largest = std::max(largest, terms[i]);
    }
    double sum = 0.0;
    for (double t : terms) sum += std::exp(t - largest);
    const double weakest = std::min(WEAKEST_SLOT, -WEAKEST_SLOT_SHARE * m);
    return std::max(weakest, largest + std::log(sum / std::size(SHARES)));
}

// Per value: the carrier's phase as a unit phasor's conjugate, from the values around it
// weighed by their power (the marks), leaving out the value's own dot so that noise does not
// lend itself a phase.
std::vector<std::complex<double>> phaseReference(const DotEnvelope& envelope,
                                                 std::span<const float> relative) {
    const std::size_t n = envelope.values.size();
    std::vector<std::complex<double>> prefix(n + 1);
    for (std::size_t k = 0; k < n; ++k) {
        prefix[k + 1] =
            prefix[k] + std::complex<double>(envelope.values[k]) * static_cast<double>(relative[k]);
    }
    const auto sum = [&](long from, long to) {  // over [from, to)
        from = std::clamp(from, 0L, static_cast<long>(n));
        to = std::clamp(to, 0L, static_cast<long>(n));
        return to > from
                   ? prefix[static_cast<std::size_t>(to)] - prefix[static_cast<std::size_t>(from)]
                   : std::complex<double>();
    };
    const long reach = std::lround(PHASE_REACH_DOTS * envelope.valuesPerDot);
    const long own = std::lround(envelope.valuesPerDot);
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        const long i = static_cast<long>(k);
        const std::complex<double> around =
            sum(i - reach, i - own + 1) + sum(i + own, i + reach + 1);
        const double size = std::abs(around);
        out[k] = size > 0.0 ? std::conj(around) / size : std::complex<double>();
    }
    return out;
}

// Where the path through the slots came from: a character's start, or its end.
struct Back {
    int from = -1;  // the end the gap began at (-1: the path starts here); the code's start
    int code = -1;  // the code that ends here
    bool word = false;
};

struct Placed {
    int start = 0;  // position (value index from first) whose window is the code's first slot
    int code = 0;
    bool wordBefore = false;
    double gapDots = 0.0;
};

// Per character of a decoding: what deciding whether to print it needs.
struct CharacterSignal {
    float level = 0.0f;    // the mark level it was read at
    float weakest = 0.0f;  // its weakest mark's mean power over the level there
    float lowest = 0.0f;   // the lowest mark level at its marks
    bool doubtful = false;
};

// The text where the signal stands over the decision level. The ping's very first character
// mostly began before the trail rose (a rise takes a few ms, a character most of the time), and
// its last is whole only where its weakest mark stands well clear. Past a cut character the
// next one in may be doubtful too, so the ends are read inwards to the first character the
// decoder is sure of. Inside, a stretch that fell below the level (a burst's flutter) becomes
// one blank.
void trimToTheSignal(DecodedText& out, const std::vector<CharacterSignal>& signal) {
    const std::size_t n = out.text.size();
    std::vector<bool> keep(n);
    for (std::size_t i = 0; i < n; ++i) {
        keep[i] = out.text[i] == ' ' || signal[i].lowest >= STOP_LEVEL;
    }
    if (n > 0) keep[0] = false;
    const auto sure = [&](std::size_t i) {
        return keep[i] && out.text[i] != ' ' && !signal[i].doubtful;
    };
    const auto whole = [&](std::size_t i) { return signal[i].weakest >= EDGE_KEEP_SHARE; };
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

// The slots of a stretch: each value's log-likelihood of a mark against noise, and the codes
// placed on them at a dot of perDot values.
struct Slots {
    std::vector<double> gain;   // per value of the stretch
    std::vector<double> share;  // per value: its power over the mark level there
    double perDot = 1.0;
    std::vector<int> offset;  // values from a code's first slot to slot j's

    void setDot(double valuesPerDot) {
        perDot = valuesPerDot;
        offset.resize(static_cast<std::size_t>(longestCode() + 4));
        for (std::size_t j = 0; j < offset.size(); ++j) {
            offset[j] = static_cast<int>(std::lround(static_cast<double>(j) * perDot));
        }
    }
    int size() const { return static_cast<int>(gain.size()); }
    int at(int j) const { return offset[static_cast<std::size_t>(j)]; }
    bool fits(const SlotCode& code, int start) const {
        return start >= 0 && start + at(code.slots - 1) < size();
    }
    double score(const SlotCode& code, int start) const {
        double sum = 0.0;
        for (std::size_t e = 0; e < code.markStarts.size(); ++e) {
            for (int j = 0; j < code.markLengths[e]; ++j) {
                sum += gain[static_cast<std::size_t>(start + at(code.markStarts[e] + j))];
            }
        }
        return sum;
    }
    // How well the code's keying fits the powers (over the level) at a dot scaled by `scale`:
    // its marks' values less its element gaps'. Smoother in the dot than the likelihoods,
    // which a strong ping makes sharp.
    double keyingFit(const SlotCode& code, int start, double scale) const {
        double sum = 0.0;
        int slot = 0;
        for (std::size_t e = 0; e < code.markStarts.size(); ++e) {
            for (; slot < code.markStarts[e] + code.markLengths[e]; ++slot) {
                const long k = start + std::lround(slot * perDot * scale);
                if (k < 0 || k >= size()) return -std::numeric_limits<double>::infinity();
                const double value = share[static_cast<std::size_t>(k)];
                sum += slot >= code.markStarts[e] ? value : -value;
            }
        }
        return sum;
    }
};

// Each value's log-likelihood of a mark, read in phase with the carrier around it.
std::vector<double> slotGains(const DotEnvelope& envelope, std::span<const float> relative,
                              std::span<const float> level, std::size_t first, std::size_t last) {
    std::vector<double> gain(last - first + 1);
    const std::vector<std::complex<double>> reference = phaseReference(envelope, relative);
    const double toUnit = 1.0 / std::sqrt(envelope.noisePower);
    for (std::size_t k = 0; k < gain.size(); ++k) {
        const double mark = std::max(LOWEST_MARK, static_cast<double>(level[k]) - 1.0);
        const std::complex<double> z = std::complex<double>(envelope.values[first + k]) * toUnit;
        gain[k] = coherentLikelihood((z * reference[first + k]).real(), mark);
    }
    return gain;
}

// The likeliest codes and gaps over the slots: endScore[e] over the paths whose last code ends
// at position e, startScore[i] over those whose next code begins at i.
std::vector<Placed> likeliestPath(const Slots& slots) {
    const std::vector<SlotCode>& codes = slotCodes();
    const int n = slots.size();
    constexpr double NONE = -std::numeric_limits<double>::infinity();
    const int ends = n + slots.at(longestCode()) + 2;
    std::vector<double> endScore(static_cast<std::size_t>(ends), NONE);
    std::vector<Back> endBack(static_cast<std::size_t>(ends));
    std::vector<Back> startBack(static_cast<std::size_t>(n));
    const int letterFrom = static_cast<int>(std::lround(LETTER_GAP_FROM_DOTS * slots.perDot));
    const int wordFrom = static_cast<int>(std::lround(WORD_GAP_FROM_DOTS * slots.perDot));
    double wordBest = NONE;
    int wordEnd = -1;
    for (int i = 0; i < n; ++i) {
        if (i - wordFrom >= 0 && endScore[static_cast<std::size_t>(i - wordFrom)] > wordBest) {
            wordBest = endScore[static_cast<std::size_t>(i - wordFrom)];
            wordEnd = i - wordFrom;
        }
        // A path may begin anywhere (score 0): what lies before it is taken for noise.
        double best = 0.0;
        Back back;
        for (int e = std::max(0, i - wordFrom + 1); e <= i - letterFrom; ++e) {
            if (endScore[static_cast<std::size_t>(e)] > best) {
                best = endScore[static_cast<std::size_t>(e)];
                back = {e, -1, false};
            }
        }
        if (wordBest > best) {
            best = wordBest;
            back = {wordEnd, -1, true};
        }
        startBack[static_cast<std::size_t>(i)] = back;
        for (std::size_t c = 0; c < codes.size(); ++c) {
            if (!slots.fits(codes[c], i)) continue;
            const double score = best + slots.score(codes[c], i) - CHARACTER_COST;
            const auto e = static_cast<std::size_t>(i + slots.at(codes[c].slots));
            if (score > endScore[e]) {
                endScore[e] = score;
                endBack[e] = {i, static_cast<int>(c), false};
            }
        }
    }
    int end = -1;
    double total = 0.0;
    for (int e = 0; e < ends; ++e) {
        if (endScore[static_cast<std::size_t>(e)] > total) {
            total = endScore[static_cast<std::size_t>(e)];
            end = e;
        }
    }
    std::vector<Placed> placed;
    while (end >= 0) {
        const Back& back = endBack[static_cast<std::size_t>(end)];
        const Back& before = startBack[static_cast<std::size_t>(back.from)];
        placed.push_back({back.from, back.code, before.word,
                          before.from >= 0 ? (back.from - before.from) / slots.perDot : 0.0});
        end = before.from;
    }
    std::reverse(placed.begin(), placed.end());
    return placed;
}

// The share the dot is refined by: the scale, within DOT_REFINE_SHARE, that the characters of
// several elements fit best at (marks over the level, element gaps under it), each at its own
// start (within a quarter dot).
double refinedScale(const Slots& slots, const std::vector<Placed>& placed) {
    const std::vector<SlotCode>& codes = slotCodes();
    const int shift = std::max(1, static_cast<int>(std::lround(0.25 * slots.perDot)));
    double bestScale = 1.0, bestScore = -std::numeric_limits<double>::infinity();
    for (int step = -DOT_REFINE_STEPS; step <= DOT_REFINE_STEPS; ++step) {
        const double scale = 1.0 + DOT_REFINE_SHARE * step / DOT_REFINE_STEPS;
        double sum = 0.0;
        for (const Placed& one : placed) {
            const SlotCode& code = codes[static_cast<std::size_t>(one.code)];
            if (code.markStarts.size() < 3) continue;
            double best = -std::numeric_limits<double>::infinity();
            for (int d = -shift; d <= shift; ++d) {
                best = std::max(best, slots.keyingFit(code, one.start + d, scale));
            }
            if (std::isfinite(best)) sum += best;
        }
        // Ties go to the scale nearest the dot given.
        if (sum > bestScore ||
            (sum == bestScore && std::abs(scale - 1.0) < std::abs(bestScale - 1.0))) {
            bestScore = sum;
            bestScale = scale;
        }
    }
    return bestScale;
}

// The placed codes as text: per character its place, and whether it is sure and printed.
DecodedText describe(const DotEnvelope& envelope, std::span<const float> relative,
                     std::span<const float> level, std::size_t first, const Slots& slots,
                     const std::vector<Placed>& placed) {
    DecodedText out;
    const std::vector<SlotCode>& codes = slotCodes();
    const double dot = slots.perDot * envelope.step / envelope.sampleRate;
    std::vector<CharacterSignal> signal;
    for (std::size_t p = 0; p < placed.size(); ++p) {
        const Placed& one = placed[p];
        const SlotCode& code = codes[static_cast<std::size_t>(one.code)];
        const double startSeconds =
            envelope.secondsAt(static_cast<double>(first) + one.start) - 0.5 * dot;
        if (one.wordBefore) {
            out.text.push_back(' ');
            out.uncertain.push_back(std::abs(one.gapDots - WORD_GAP_FROM_DOTS) < AMBIGUITY_DOTS);
            out.startSeconds.push_back(out.endSeconds.back());
            out.endSeconds.push_back(startSeconds);
            signal.push_back(signal.back());
        }
        // The character's signal: its mark level, its weakest mark, how clearly it beats the
        // other codes that fit at its place (and no code at all).
        CharacterSignal s;
        double markSum = 0.0;
        int markSlots = 0;
        s.weakest = std::numeric_limits<float>::max();
        s.lowest = std::numeric_limits<float>::max();
        for (std::size_t e = 0; e < code.markStarts.size(); ++e) {
            double sum = 0.0, around = 0.0;
            for (int j = 0; j < code.markLengths[e]; ++j) {
                const auto k =
                    static_cast<std::size_t>(one.start + slots.at(code.markStarts[e] + j));
                sum += relative[first + k];
                around += level[k];
                s.level = std::max(s.level, level[k]);
                s.lowest = std::min(s.lowest, level[k]);
            }
            markSum += sum;
            markSlots += code.markLengths[e];
            s.weakest = std::min(s.weakest, static_cast<float>(sum / around));
        }
        const double own = slots.score(code, one.start);
        double margin = own;
        for (const SlotCode& other : codes) {
            if (&other == &code || other.slots > code.slots + 2 || !slots.fits(other, one.start)) {
                continue;
            }
            margin = std::min(margin, own - slots.score(other, one.start));
        }
        s.doubtful = margin < CLEAR_MARGIN || markSum / markSlots < CLEAR_LEVEL;
        signal.push_back(s);
        out.text.push_back(code.character);
        out.uncertain.push_back(s.doubtful || p == 0 || p + 1 == placed.size());
        out.startSeconds.push_back(startSeconds);
        out.endSeconds.push_back(startSeconds + code.slots * dot);
    }
    trimToTheSignal(out, signal);
    return out;
}

}  // namespace

SlotDecoding decodeSlots(const DotEnvelope& envelope, std::span<const float> relative,
                         std::span<const float> level, std::size_t first, std::size_t last) {
    SlotDecoding decoding;
    decoding.dotSeconds = envelope.dotSamples / envelope.sampleRate;
    if (first > last || last >= relative.size() || level.size() < last - first + 1 ||
        envelope.noisePower <= 0.0) {
        return decoding;
    }
    Slots slots;
    slots.gain = slotGains(envelope, relative, level, first, last);
    for (std::size_t k = first; k <= last; ++k) {
        slots.share.push_back(relative[k] / std::max(1.0f, level[k - first]));
    }
    slots.setDot(envelope.valuesPerDot);
    std::vector<Placed> placed = likeliestPath(slots);
    const double scale = refinedScale(slots, placed);
    if (scale != 1.0) {
        slots.setDot(envelope.valuesPerDot * scale);
        placed = likeliestPath(slots);
        decoding.dotSeconds *= scale;
    }
    decoding.decoded = describe(envelope, relative, level, first, slots, placed);
    return decoding;
}

}  // namespace trelvik
