// SPDX-License-Identifier: GPL-3.0-or-later

#include "skeds/sked_info.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/text/ascii.h"
#include "station/locator_coordinates.h"

namespace trelvik {

namespace {

// 10 / ln 10, which turns natural logarithms of power ratios into decibels.
constexpr float DB_FACTOR = 4.3429f;

struct Word {
    std::size_t start = 0;
    std::string text;
    bool followedByBlank = false;
};

std::vector<Word> wordsOf(const std::string& info) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < info.size()) {
        if (info[i] == ' ') {
            ++i;
            continue;
        }
        Word word;
        word.start = i;
        while (i < info.size() && info[i] != ' ') word.text += info[i++];
        word.followedByBlank = i < info.size();
        words.push_back(word);
    }
    return words;
}

// Digits, at most one "*" between a stacking factor and the element number, then "EL".
std::optional<long> elementCount(const std::string& word) {
    if (word.size() < 3 || word.compare(word.size() - 2, 2, "EL") != 0) return std::nullopt;
    const std::string body = word.substr(0, word.size() - 2);
    const std::size_t star = body.find('*');
    const std::string factorText = star == std::string::npos ? "" : body.substr(0, star);
    const std::string countText = star == std::string::npos ? body : body.substr(star + 1);
    auto allDigits = [](const std::string& text) {
        if (text.empty() || text.size() > 6) return false;
        for (char c : text) {
            if (!isAsciiDigit(c)) return false;
        }
        return true;
    };
    if (!allDigits(countText)) return std::nullopt;
    if (star != std::string::npos && !allDigits(factorText)) return std::nullopt;
    long elements = std::atol(countText.c_str());
    if (star != std::string::npos) elements *= std::atol(factorText.c_str());
    return elements;
}

// A number of digits and "." standing after a blank and followed by `unit` (any case), the
// unit at the end of the info or followed by a blank.
std::optional<float> numberBefore(const std::string& info, const std::string& unit) {
    const std::string text = asciiUpperCase(info);
    for (std::size_t start = 1; start < text.size(); ++start) {
        if (text[start - 1] != ' ') continue;
        std::size_t end = start;
        bool digit = false;
        while (end < text.size() && (isAsciiDigit(text[end]) || text[end] == '.')) {
            digit = digit || isAsciiDigit(text[end]);
            ++end;
        }
        if (!digit || text.compare(end, unit.size(), unit) != 0) continue;
        const std::size_t after = end + unit.size();
        if (after < text.size() && text[after] != ' ') continue;
        return std::strtof(text.substr(start, end - start).c_str(), nullptr);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> extractPartnerLocator(const std::string& info) {
    if (info.size() < 6) return std::nullopt;
    const std::string text = asciiUpperCase(info);
    std::vector<std::string> candidates = {text.substr(0, 6), text.substr(text.size() - 6)};
    // 1-based i: characters i and i + 7 blank, the six from i + 1.
    for (std::size_t i = 1; i + 5 <= text.size(); ++i) {
        if (i + 7 <= text.size() && text[i - 1] == ' ' && text[i + 6] == ' ') {
            candidates.push_back(text.substr(i, 6));
        }
    }
    for (const std::string& candidate : candidates) {
        if (isLocatorInUse(candidate)) return candidate;
    }
    return std::nullopt;
}

float parsePartnerGain(const std::string& info, float ownGainDbd) {
    if (info.size() < 3) return ownGainDbd;
    std::optional<long> elements;
    for (const Word& word : wordsOf(info)) {
        const std::optional<long> count = elementCount(word.text);
        if (!count) continue;
        // The first one followed by a blank counts; one at the very end only when alone.
        if (word.followedByBlank) {
            elements = count;
            break;
        }
        if (!elements) elements = count;
    }
    // No elements at all would be no antenna: taken as no count given.
    if (!elements || *elements <= 0) return ownGainDbd;
    // 15 elements are the reference with 13.7 dBd; 60 make the ratio 4 and add about 6 dB, giving
    // 19.7. One and two elements have fixed ratios instead, for about 0 and 4.3 dBd.
    float ratio = static_cast<float>(*elements) / 15.0f;
    if (*elements == 2) ratio = 0.115f;
    if (*elements == 1) ratio = 0.04266f;
    float gain = std::log(ratio) * DB_FACTOR + 13.7f;
    // A gain worked out from a count is thus never exactly 0.
    if (gain == 0.0f) gain = 0.01f;
    return gain;
}

std::optional<float> parsePartnerPower(const std::string& info) {
    if (info.size() < 2) return std::nullopt;
    // The order does no harm to kilowatts: in "1.5KW" a K follows the number, so the search for
    // "W" passes it by.
    if (auto watts = numberBefore(info, "W")) return watts;
    if (auto kilowatts = numberBefore(info, "KW")) return *kilowatts * 1000.0f;
    return std::nullopt;
}

float erpKwFor(float gainDbd, float powerW) {
    // The gain as a power ratio is rounded to tenths, and 10000 takes out both that factor of 10
    // and the step from W to kW. For 13.7 dBd and 500 W the ratio 23.44 becomes 234 tenths, and
    // 234 * 500 / 10000 is 11.7 kW.
    return std::floor(std::exp(gainDbd / DB_FACTOR) * 10.0f + 0.5f) * powerW / 10000.0f;
}

}  // namespace trelvik
