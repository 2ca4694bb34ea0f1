// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>
#include <string>

#include "platform/text/ascii.h"
#include "skeds/sked_fields.h"
#include "station/item_reader.h"

namespace trelvik {

namespace {

// An empty start matches every text. A text shorter than start does not match, since compare takes
// just the characters that are there.
bool beginsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

double numericValue(const std::string& text) {
    double value = 0.0;
    std::size_t first = text.find_first_not_of(' ');
    // Blanks are skipped first because leadingNumber would read " 800" as 0. A blank text and an
    // overflowing number both give 0, so counting a speed with no text entered finds the skeds
    // without one.
    if (first == std::string::npos || !leadingNumber(text.substr(first), value)) return 0.0;
    return value;
}

bool countMatches(const SkedRecord& sked, SkedField field, const std::string& text) {
    switch (field) {
        case SkedField::DATE_TIME:
            return beginsWith(sked.dateTime, text);
        case SkedField::CALL:
            return beginsWith(sked.call, text);
        case SkedField::INFO:
            return beginsWith(sked.info, text);
        // Frequency and str must match in full, unlike the fields compared by their beginning:
        // "144" does not count a sked with "144.2".
        case SkedField::FREQ:
            return sked.freq == text;
        case SkedField::STR:
            return sked.str == text;
        case SkedField::SPEED:
            return sked.speed == numericValue(text);
        case SkedField::RXSP:
            return sked.rxsp == numericValue(text);
    }
    return false;
}

bool findMatches(const SkedRecord& sked, SkedField field, const std::string& text) {
    if (field == SkedField::FREQ) return sked.freq == text;
    if (field == SkedField::DATE_TIME) return beginsWith(sked.dateTime, text);
    // Any other field is searched as the call, so a further choice in findInList needs its own
    // case here.
    return beginsWith(sked.call, text);
}

// The month 1 to 12 of a MMDD.HHMM key, 0 when it has none.
int monthOfKey(const std::string& key) {
    if (key.size() < 2 || !isAsciiDigit(key[0]) || !isAsciiDigit(key[1])) {
        return 0;
    }
    const int month = (key[0] - '0') * 10 + (key[1] - '0');
    return month >= 1 && month <= 12 ? month : 0;
}

}  // namespace

std::string nowKeyFrom(const std::string& dateString, const std::string& timeString) {
    // "03-25-2024" and "14:30:00" give "0325.1430", the form skedKey returns, so the two compare
    // as text. Both strings need at least three characters, or substr throws.
    return dateString.substr(0, 2) + dateString.substr(3, 2) + "." + timeString.substr(0, 2) +
           timeString.substr(3, 2);
}

int findNextSked(const SkedList& list, const std::string& nowKey, bool& comingUp) {
    comingUp = false;
    for (int position = 1; position <= list.count(); ++position) {
        // Takes the first sked in list order that is not before now, so the list must be sorted by
        // date for it to be the nearest. A sked at this very minute still counts; an unreadable
        // date has the key "" and is passed over.
        if (!(skedKey(list.skeds[static_cast<std::size_t>(position - 1)].dateTime) < nowKey)) {
            comingUp = true;
            return position;
        }
    }
    // None left this year. The skeds carry no year: one dated half a year or more before now
    // is next year's (in December, January's skeds), and the earliest of them is next.
    int next = 0;
    std::string nextKey;
    for (int position = 1; position <= list.count(); ++position) {
        const std::string key =
            skedKey(list.skeds[static_cast<std::size_t>(position - 1)].dateTime);
        const int month = monthOfKey(key);
        // In December (12) a January sked is 11 months back and one of June 6, so both are taken
        // as next year's; July is 5 back and counts as past. The strict comparison keeps the first
        // of equal keys.
        if (month > 0 && monthOfKey(nowKey) - month >= 6 && (next == 0 || key < nextKey)) {
            next = position;
            nextKey = key;
        }
    }
    if (next != 0) {
        comingUp = true;
        return next;
    }
    // Every sked is past: the last position is returned with comingUp false, which is 0 for an
    // empty list.
    return list.count();
}

int findSked(const SkedList& list, int current, SkedField field, const std::string& text) {
    const int count = list.count();
    if (count == 0) return 0;
    for (int step = 1; step <= count; ++step) {
        // The search starts after the current sked, wraps round and tries the current one last.
        // With count 3 and current 3 it visits 1, 2, 3, so repeating a search steps through the
        // matches.
        const int position = (current - 1 + step) % count + 1;
        if (findMatches(list.skeds[static_cast<std::size_t>(position - 1)], field, text)) {
            return position;
        }
    }
    return 0;
}

int countSkeds(const SkedList& list, SkedField field, const std::string& text) {
    int matches = 0;
    for (const SkedRecord& sked : list.skeds) {
        if (countMatches(sked, field, text)) ++matches;
    }
    return matches;
}

int countPercentage(int matches, int count) {
    if (count == 0) return 0;
    // Rounded down: 2 of 3 gives 66. The division is done in float, since whole numbers would give
    // 0 for any part of the list.
    return static_cast<int>(std::floor(static_cast<float>(matches) / count * 100.0f));
}

}  // namespace trelvik
