// SPDX-License-Identifier: GPL-3.0-or-later

#include "logbook/report_form.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

// Finds the last signal report in free text. reportFormIn cuts the text into upper-cased runs of
// letters and digits and hands each run to reportOfToken, which accepts it only if it is one unit
// repeated, rogers aside. The two predicates decide what counts as a unit.
bool isRegionOneReport(const std::string& unit) {
    return unit.size() == 2 && unit[0] >= '1' && unit[0] <= '5' && unit[1] >= '6' && unit[1] <= '9';
}

bool isSReport(const std::string& unit) {
    return unit.size() == 2 && unit[0] == 'S' && unit[1] >= '1' && unit[1] <= '9';
}

// The report a token holds: the same two-character unit once or more, each with or without
// rogers in front ("R26R26", "262626", "RS5").
std::string reportOfToken(const std::string& token) {
    std::string unit;
    std::size_t i = 0;
    while (i < token.size()) {
        while (i < token.size() && token[i] == 'R') ++i;
        // Trailing rogers are allowed, so "26R" gives "26"; a token of rogers alone leaves the
        // unit empty.
        if (i == token.size()) break;
        if (i + 2 > token.size()) return {};
        const std::string next = token.substr(i, 2);
        if (!isRegionOneReport(next) && !isSReport(next)) return {};
        if (!unit.empty() && next != unit) return {};
        unit = next;
        i += 2;
    }
    return unit;
}

}  // namespace

std::string reportFormIn(const std::string& text) {
    std::string found;
    std::string token;
    auto endToken = [&] {
        // A token without a report keeps the earlier find, so "26 TNX" gives "26".
        if (const std::string report = reportOfToken(token); !report.empty()) found = report;
        token.clear();
    };
    for (char c : text) {
        if (isAsciiLetterOrDigit(c)) {
            token += asciiUpper(c);
        } else {
            endToken();
        }
    }
    endToken();
    return found;
}

}  // namespace trelvik
