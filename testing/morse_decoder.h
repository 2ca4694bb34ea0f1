// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reads recorded keying edges back into text, as a listener would: marks of one or three dots
// are dots and dashes, other marks are "#"; a space of under two dots joins elements, under 3.6
// dots ends a letter, longer ends a word (" "). Spaces longer than splitMicros start a new
// transmission.

#include <cstdint>
#include <string>
#include <vector>

#include "keyer/morse_table.h"
#include "platform/keying/keying_line.h"

namespace trelvik::test {

struct Mark {
    std::int64_t startMicros = 0;
    std::int64_t lengthMicros = 0;
};

// Key-down stretches of the recording; repeated writes of the same value are one edge.
inline std::vector<Mark> marksOf(const std::vector<KeyingEdge>& edges) {
    std::vector<Mark> marks;
    int last = 0;
    std::int64_t downAt = 0;
    for (const KeyingEdge& e : edges) {
        const bool down = e.value != 0;
        if (down && last == 0) downAt = e.micros;
        if (!down && last != 0) marks.push_back({downAt, e.micros - downAt});
        last = down ? 1 : 0;
    }
    return marks;
}

// The writes that change the line.
inline std::vector<KeyingEdge> transitionsOf(const std::vector<KeyingEdge>& edges) {
    std::vector<KeyingEdge> out;
    int last = 0;
    for (const KeyingEdge& e : edges) {
        if ((e.value != 0) != (last != 0)) out.push_back(e);
        last = e.value;
    }
    return out;
}

inline char letterFor(const std::string& code) {
    for (const MorseEntry& entry : MORSE_TABLE) {
        if (entry.code == code) return entry.character;
    }
    return '*';
}

// dotMicros: the dot lengths in use (MS and identification); each mark is read against the one
// it fits.
inline std::vector<std::string> decodeMorse(const std::vector<KeyingEdge>& edges,
                                            const std::vector<std::int64_t>& dotMicros,
                                            std::int64_t splitMicros = 1000000) {
    std::vector<std::string> texts;
    const std::vector<Mark> marks = marksOf(edges);
    std::string text;
    std::string code;
    auto endLetter = [&] {
        if (!code.empty()) text += letterFor(code);
        code.clear();
    };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& mark = marks[i];
        std::int64_t unit = 0;
        char symbol = '#';
        for (std::int64_t dot : dotMicros) {
            const double ratio = static_cast<double>(mark.lengthMicros) / static_cast<double>(dot);
            if (ratio > 0.5 && ratio < 1.5) symbol = '.';
            if (ratio > 2.5 && ratio < 3.5) symbol = '-';
            if (symbol != '#') {
                unit = dot;
                break;
            }
        }
        if (symbol == '#') {
            endLetter();
            text += '#';
        } else {
            code += symbol;
        }
        if (i + 1 == marks.size()) break;
        const std::int64_t space = marks[i + 1].startMicros - mark.startMicros - mark.lengthMicros;
        if (space > splitMicros) {
            endLetter();
            texts.push_back(text);
            text.clear();
            continue;
        }
        if (unit == 0) continue;
        const double gap = static_cast<double>(space) / static_cast<double>(unit);
        if (gap >= 2.0) endLetter();
        if (gap >= 3.6) text += ' ';
    }
    endLetter();
    if (!text.empty()) texts.push_back(text);
    return texts;
}

}  // namespace trelvik::test
