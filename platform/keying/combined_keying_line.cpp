// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/combined_keying_line.h"

#include <algorithm>

namespace trelvik {

void CombinedKeyingLine::write(int value) {
    for (const auto& line : lines_) line->write(value);
    last_ = value;
}

// All lines get the same due time, so time spent in an earlier line's call does not shift the edge
// for a line that places it by that time.
void CombinedKeyingLine::writeAt(int value, std::int64_t dueSteadyMicros) {
    for (const auto& line : lines_) line->writeAt(value, dueSteadyMicros);
    last_ = value;
}

std::string CombinedKeyingLine::failure() const {
    std::string text;
    for (const auto& line : lines_) {
        const std::string problem = line->failure();
        if (problem.empty()) continue;
        // The separator waits until text holds something: with failures "", "a" and "b" the result
        // is "a; b".
        if (!text.empty()) text += "; ";
        text += problem;
    }
    return text;
}

bool CombinedKeyingLine::keysSomething() const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const auto& line) { return line->keysSomething(); });
}

// One such line is enough, even beside an audio line that answers false; with no lines the answer
// is false.
bool CombinedKeyingLine::keysWhenWritten() const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [](const auto& line) { return line->keysWhenWritten(); });
}

// Summed per line, so one edge late on two lines counts twice.
long CombinedKeyingLine::lateEdges() const {
    long late = 0;
    for (const auto& line : lines_) late += line->lateEdges();
    return late;
}

}  // namespace trelvik
