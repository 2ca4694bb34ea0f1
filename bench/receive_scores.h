// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What bench/receive counts the way an operator would: pings found, the characters that could
// be copied and were, whole calls, how much of the printed text was keyed where it is printed,
// and pings where the partner sent none.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/receive_measures.h"
#include "receive/ping.h"
#include "testing/ping_model.h"
#include "testing/synthetic_period.h"

namespace trelvik::bench_receive {

// A character can be copied where the partner's energy per dot over the noise density stays at
// or above this (10 dB) from its first mark to its last.
inline constexpr double COPYABLE_DOT_SNR = 10.0;
inline const std::vector<std::string> CALLS = {"AB1CD", "EF2GH"};

struct OperatorRow {
    std::string condition;
    int lpm = 0;
    int pings = 0;
    int found = 0;
    double idealFound = 0.0;
    std::size_t copyable = 0;
    std::size_t recovered = 0;
    int calls = 0;
    int callsCopied = 0;
    std::size_t printed = 0;
    std::size_t printedKeyed = 0;
    int falsePings = 0;
    double minutes = 0.0;
    int keyedCalls = 0;    // calls keyed wholly inside a ping's visible part
    int matchedCalls = 0;  // of them, named by a match where they were keyed
    int falseMatches = 0;  // matches of a text not keyed where the match says

    void add(const OperatorRow& o) {
        pings += o.pings;
        found += o.found;
        idealFound += o.idealFound;
        copyable += o.copyable;
        recovered += o.recovered;
        calls += o.calls;
        callsCopied += o.callsCopied;
        printed += o.printed;
        printedKeyed += o.printedKeyed;
        falsePings += o.falsePings;
        minutes += o.minutes;
        keyedCalls += o.keyedCalls;
        matchedCalls += o.matchedCalls;
        falseMatches += o.falseMatches;
    }
};

inline double share(double part, double whole) {
    return whole > 0 ? 100.0 * part / whole : NAN;
}

// Whether the ping's per-dot signal stays copyable over [from, to].
inline bool copyableThroughout(const ModelPing& ping, double dot, double from, double to) {
    const double perDot = std::pow(10.0, ping.peakSnrDb / 10.0) * SNR_REFERENCE_HZ * dot;
    const double least = std::sqrt(COPYABLE_DOT_SNR / perDot);
    if (least > 1.0) return false;
    for (double t = from; t <= to; t += 0.0002) {
        if (pingShape(ping, t - ping.startSeconds) < least) return false;
    }
    return true;
}

// Whether a found ping has character c where it was keyed (both ends within half a dot).
inline bool printedAt(const std::vector<Ping>& found, const test::KeyedCharacter& c, double dot) {
    for (const Ping& p : found) {
        for (std::size_t i = 0; i < p.text.size() && i < p.characterStarts.size(); ++i) {
            if (p.text[i] == c.character &&
                std::abs(p.characterStarts[i] - c.startSeconds) < 0.5 * dot &&
                std::abs(p.characterEnds[i] - c.endSeconds) < 0.5 * dot) {
                return true;
            }
        }
    }
    return false;
}

// Whether text was keyed as consecutive characters whose first starts within a dot of start.
inline bool keyedAt(const test::KeyedText& keyed, const std::string& text, double start,
                    double dot) {
    const auto& cs = keyed.characters;
    for (std::size_t k = 0; k + text.size() <= cs.size(); ++k) {
        if (std::abs(cs[k].startSeconds - start) > dot) continue;
        bool spelled = true;
        for (std::size_t j = 0; j < text.size(); ++j)
            spelled = spelled && cs[k + j].character == text[j];
        if (spelled) return true;
    }
    return false;
}

// Matches of the contact's texts that name what was not keyed there.
inline int falseMatchesOf(const std::vector<Ping>& found, const test::KeyedText& keyed,
                          double dot) {
    int count = 0;
    for (const Ping& p : found) {
        for (const MessageMatch& m : p.matches)
            count += keyedAt(keyed, m.text, m.startSeconds, dot) ? 0 : 1;
    }
    return count;
}

// One period: the modelled pings against the found ones.
inline OperatorRow scorePeriod(const std::vector<ModelPing>& pings, const test::KeyedText& keyed,
                               const std::vector<Ping>& found, double dot, double seconds) {
    OperatorRow row;
    row.minutes = seconds / 60.0;
    std::vector<bool> used(found.size(), false);
    for (const ModelPing& ping : pings) {
        ++row.pings;
        const double from = ping.startSeconds - 0.02;
        const double to = ping.startSeconds + visibleSeconds(ping);
        bool hit = false;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i].startSeconds <= to &&
                found[i].startSeconds + found[i].lengthSeconds >= from) {
                hit = true;
                used[i] = true;
            }
        }
        row.found += hit ? 1 : 0;
        // The characters of this ping, and the calls among them.
        const auto& cs = keyed.characters;
        std::vector<int> state(cs.size(), 0);  // 0 not copyable, 1 copyable, 2 copied
        for (std::size_t k = 0; k < cs.size(); ++k) {
            if (cs[k].endSeconds < ping.startSeconds ||
                cs[k].startSeconds > ping.startSeconds + pingDuration(ping)) {
                continue;
            }
            if (!copyableThroughout(ping, dot, cs[k].startSeconds, cs[k].endSeconds)) continue;
            ++row.copyable;
            state[k] = 1;
            if (printedAt(found, cs[k], dot)) {
                ++row.recovered;
                state[k] = 2;
            }
        }
        for (std::size_t k = 0; k + 5 <= cs.size(); ++k) {
            for (const std::string& call : CALLS) {
                bool spelled = true, copyable = true, copied = true;
                for (std::size_t j = 0; j < call.size(); ++j) {
                    spelled = spelled && cs[k + j].character == call[j];
                    copyable = copyable && state[k + j] >= 1;
                    copied = copied && state[k + j] == 2;
                }
                if (!spelled) continue;
                if (cs[k].startSeconds >= ping.startSeconds &&
                    cs[k + call.size() - 1].endSeconds <= to) {
                    ++row.keyedCalls;
                    const auto named = [&](const Ping& p) {
                        for (const MessageMatch& m : p.matches) {
                            if (m.text == call &&
                                std::abs(m.startSeconds - cs[k].startSeconds) <= dot)
                                return true;
                        }
                        return false;
                    };
                    row.matchedCalls += std::any_of(found.begin(), found.end(), named) ? 1 : 0;
                }
                if (!copyable) continue;
                ++row.calls;
                row.callsCopied += copied ? 1 : 0;
            }
        }
    }
    // A ping marked as another station's is shown apart: neither a false ping nor printed text.
    for (std::size_t i = 0; i < found.size(); ++i) {
        row.falsePings += used[i] || found[i].otherStation ? 0 : 1;
    }
    row.falseMatches = falseMatchesOf(found, keyed, dot);
    // The printed text: each character against the keyed ones.
    for (const Ping& p : found) {
        if (p.otherStation) continue;
        for (std::size_t i = 0; i < p.text.size() && i < p.characterStarts.size(); ++i) {
            if (p.text[i] == ' ') continue;
            ++row.printed;
            for (const test::KeyedCharacter& c : keyed.characters) {
                if (c.character == p.text[i] &&
                    std::abs(p.characterStarts[i] - c.startSeconds) < 0.5 * dot &&
                    std::abs(p.characterEnds[i] - c.endSeconds) < 0.5 * dot) {
                    ++row.printedKeyed;
                    break;
                }
            }
        }
    }
    return row;
}

}  // namespace trelvik::bench_receive
