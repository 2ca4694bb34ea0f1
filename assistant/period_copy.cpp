// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/period_copy.h"

#include <algorithm>
#include <cmath>

#include "platform/text/ascii.h"

namespace trelvik {

namespace {

// A fragment is placed where at least this many of its characters agree and they are at least
// twice as many as those that disagree.
constexpr int LEAST_AGREEING = 3;
// A form is taken when its placed fragments agree with it at least this much.
constexpr float LEAST_FORM_SCORE = 3.0f;
// A report's digit where the form has one agrees half as much as a known character.
constexpr float DIGIT_AGREEMENT = 0.5f;

struct Character {
    char c = 0;
    float weight = 0.0f;  // 0: a code the decoder could not read, which votes for nothing
};
using CopyFragment = std::vector<Character>;

CopyFragment fragmentOf(const Ping& ping) {
    CopyFragment out;
    for (std::size_t i = 0; i < ping.text.size(); ++i) {
        const char c = asciiUpper(ping.text[i]);
        if (c == ' ') continue;
        const bool uncertain = i < ping.uncertain.size() && ping.uncertain[i];
        out.push_back({c, c == '*' ? 0.0f : (uncertain ? UNCERTAIN_WEIGHT : 1.0f)});
    }
    return out;
}

float weightOf(const CopyFragment& f) {
    float sum = 0.0f;
    for (const Character& c : f) sum += c.weight;
    return sum;
}

struct Placement {
    bool placed = false;
    int offset = 0;
    float score = 0.0f;
    // The stretch of the fragment that agrees: a ping's first and last characters, read while
    // the trail forms and fades, are often wrong.
    std::size_t first = 0;
    std::size_t last = 0;  // one past
};

// How well a fragment agrees with what it would lie over; expectedAt(j) is the character at
// the fragment's j-th place (0: nothing there, '#': a report's digit). The stretch that agrees
// best counts.
template <typename ExpectedAt>
Placement scored(const CopyFragment& f, ExpectedAt expectedAt, int offset) {
    std::vector<float> scores(f.size(), 0.0f);
    std::vector<int> agrees(f.size(), 0);  // 1 agrees, -1 disagrees, 0 neither
    for (std::size_t j = 0; j < f.size(); ++j) {
        const char expected = expectedAt(j);
        const Character& c = f[j];
        if (expected == 0 || c.weight == 0.0f) continue;
        if (expected == REPORT_DIGIT) {
            const bool digit = isAsciiDigit(c.c);
            scores[j] = digit ? DIGIT_AGREEMENT * c.weight : -c.weight;
            agrees[j] = digit ? 1 : -1;
        } else {
            scores[j] = expected == c.c ? c.weight : -c.weight;
            agrees[j] = expected == c.c ? 1 : -1;
        }
    }
    // The stretch of the greatest sum.
    Placement p;
    p.offset = offset;
    float sum = 0.0f;
    std::size_t start = 0;
    for (std::size_t j = 0; j < f.size(); ++j) {
        if (sum <= 0.0f) {
            sum = 0.0f;
            start = j;
        }
        sum += scores[j];
        if (sum > p.score) {
            p.score = sum;
            p.first = start;
            p.last = j + 1;
        }
    }
    int agreeing = 0;
    int disagreeing = 0;
    for (std::size_t j = p.first; j < p.last; ++j) {
        agreeing += agrees[j] > 0 ? 1 : 0;
        disagreeing += agrees[j] < 0 ? 1 : 0;
    }
    p.placed = agreeing >= LEAST_AGREEING && agreeing >= 2 * disagreeing;
    return p;
}

// The form's characters without its blanks, each with its column.
struct FormCharacters {
    std::string text;
    std::vector<std::size_t> column;
};

FormCharacters charactersOf(const MessageForm& form) {
    FormCharacters out;
    for (std::size_t i = 0; i < form.text.size(); ++i) {
        if (form.text[i] == ' ') continue;
        out.text.push_back(form.text[i]);
        out.column.push_back(i);
    }
    return out;
}

// The best place of a fragment on the form's repeat.
Placement placeOnRepeat(const CopyFragment& f, const FormCharacters& form) {
    Placement best;
    const int length = static_cast<int>(form.text.size());
    for (int offset = 0; offset < length; ++offset) {
        const Placement p = scored(
            f, [&](std::size_t j) { return form.text[(offset + j) % form.text.size()]; }, offset);
        if (p.placed && (!best.placed || p.score > best.score)) best = p;
    }
    return best;
}

PeriodCopy copyOnForm(const std::vector<CopyFragment>& fragments, const MessageForm& form,
                      const std::vector<Placement>& placements) {
    PeriodCopy copy;
    copy.formName = form.name;
    const FormCharacters chars = charactersOf(form);
    for (std::size_t i = 0; i < form.text.size(); ++i) {
        CopyColumn column;
        column.expected = form.text[i];
        column.part = form.parts[i];
        column.blank = form.text[i] == ' ';
        copy.columns.push_back(column);
    }
    for (std::size_t k = 0; k < fragments.size(); ++k) {
        if (!placements[k].placed) continue;
        ++copy.placed;
        for (std::size_t j = placements[k].first; j < placements[k].last; ++j) {
            const Character& c = fragments[k][j];
            if (c.weight == 0.0f) continue;
            const std::size_t at = (placements[k].offset + j) % chars.text.size();
            copy.columns[chars.column[at]].votes[c.c] += c.weight;
        }
    }
    return copy;
}

// Without a form: the heaviest fragment first, each further one laid where it agrees best with
// what is there, else after a gap as a piece of its own.
PeriodCopy copyOnEachOther(std::vector<CopyFragment> fragments) {
    PeriodCopy copy;
    std::stable_sort(
        fragments.begin(), fragments.end(),
        [](const CopyFragment& a, const CopyFragment& b) { return weightOf(a) > weightOf(b); });
    auto& columns = copy.columns;
    for (const CopyFragment& f : fragments) {
        if (weightOf(f) == 0.0f) continue;
        const int n = static_cast<int>(f.size());
        const int count = static_cast<int>(columns.size());
        Placement best;
        for (int shift = -(n - 1); shift < count; ++shift) {
            const Placement p = scored(
                f,
                [&](std::size_t j) -> char {
                    const int at = shift + static_cast<int>(j);
                    if (at < 0 || at >= count) return 0;
                    const CopyColumn& c = columns[static_cast<std::size_t>(at)];
                    return c.blank ? 0 : c.winner();
                },
                shift);
            if (p.placed && (!best.placed || p.score > best.score)) best = p;
        }
        int shift = best.offset;
        if (columns.empty()) {
            ++copy.placed;  // the first piece stands as it is
        } else if (!best.placed) {
            CopyColumn gap;
            gap.blank = true;
            columns.push_back(gap);
            shift = static_cast<int>(columns.size());
        } else {
            ++copy.placed;
        }
        if (shift < 0) {
            columns.insert(columns.begin(), static_cast<std::size_t>(-shift), CopyColumn{});
            shift = 0;
        }
        if (shift + n > static_cast<int>(columns.size())) {
            columns.resize(static_cast<std::size_t>(shift + n));
        }
        // What overhangs the copy so far extends it; inside, only the agreeing stretch votes.
        int from = 0;
        int to = n;
        if (best.placed) {
            const int overlapFirst = std::max(0, -best.offset);
            const int overlapLast = std::min(n, count - best.offset);
            from = static_cast<int>(best.first) <= overlapFirst ? 0 : static_cast<int>(best.first);
            to = static_cast<int>(best.last) >= overlapLast ? n : static_cast<int>(best.last);
        }
        for (int j = from; j < to; ++j) {
            const Character& c = f[static_cast<std::size_t>(j)];
            if (c.weight > 0.0f)
                columns[static_cast<std::size_t>(shift + j)].votes[c.c] += c.weight;
        }
    }
    return copy;
}

}  // namespace

char CopyColumn::winner() const {
    // On a tie the form's own character.
    char best = 0;
    float weight = 0.0f;
    for (const auto& [c, w] : votes) {
        if (w > weight || (w == weight && c == expected)) {
            best = c;
            weight = w;
        }
    }
    return best;
}

float CopyColumn::winnerWeight() const {
    float weight = 0.0f;
    for (const auto& [c, w] : votes) weight = std::max(weight, w);
    return weight;
}

float CopyColumn::totalWeight() const {
    float sum = 0.0f;
    for (const auto& [c, w] : votes) sum += w;
    return sum;
}

std::string PeriodCopy::text() const {
    std::string out;
    for (const CopyColumn& c : columns) {
        const char w = c.winner();
        out.push_back(c.blank ? ' ' : (w == 0 ? '_' : w));
    }
    return out;
}

std::vector<float> PeriodCopy::confidence() const {
    std::vector<float> out;
    for (const CopyColumn& c : columns) {
        const float total = c.totalWeight();
        const float winner = c.winnerWeight();
        out.push_back(total > 0.0f ? winner / total * std::min(1.0f, winner / 1.5f) : 0.0f);
    }
    return out;
}

std::string PeriodCopy::confidenceMarks() const {
    const std::vector<float> shares = confidence();
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out.push_back(columns[i].blank
                          ? ' '
                          : static_cast<char>(
                                '0' + std::clamp(static_cast<int>(shares[i] * 9.0f + 0.5f), 0, 9)));
    }
    return out;
}

PeriodCopy combinePings(const std::vector<Ping>& pings, const std::vector<MessageForm>& forms) {
    std::vector<CopyFragment> fragments;
    for (const Ping& ping : pings) {
        // Another station's pings carry another message.
        if (ping.otherStation) continue;
        CopyFragment f = fragmentOf(ping);
        if (!f.empty()) fragments.push_back(std::move(f));
    }
    // The form the fragments agree with most; of two that agree as much, the shorter (the
    // longer only adds what nobody heard).
    int bestForm = -1;
    float bestScore = 0.0f;
    std::vector<Placement> bestPlacements;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FormCharacters chars = charactersOf(forms[i]);
        if (chars.text.empty()) continue;
        std::vector<Placement> placements;
        float score = 0.0f;
        for (const CopyFragment& f : fragments) {
            placements.push_back(placeOnRepeat(f, chars));
            if (placements.back().placed) score += placements.back().score;
        }
        const bool shorter =
            bestForm >= 0 &&
            forms[i].text.size() < forms[static_cast<std::size_t>(bestForm)].text.size();
        if (score >= LEAST_FORM_SCORE &&
            (bestForm < 0 || score > bestScore || (score == bestScore && shorter))) {
            bestForm = static_cast<int>(i);
            bestScore = score;
            bestPlacements = std::move(placements);
        }
    }
    PeriodCopy copy =
        bestForm >= 0
            ? copyOnForm(fragments, forms[static_cast<std::size_t>(bestForm)], bestPlacements)
            : copyOnEachOther(fragments);
    copy.fragments = static_cast<int>(fragments.size());
    return copy;
}

}  // namespace trelvik
