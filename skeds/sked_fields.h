// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The seven fields as the editor's Find, Count and Sort choose them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "skeds/sked_record.h"

namespace trelvik {

enum class SkedField : std::int16_t { DATE_TIME, CALL, FREQ, SPEED, RXSP, STR, INFO };

// The names shown for the choice, in the order Left and Right step through them; each as
// wide as the longest, so a shorter one covers it.
inline constexpr std::array<std::string_view, 7> SKED_FIELD_NAMES = {
    "date&time", "call     ", "freq     ", "speed    ", "rxsp     ", "str      ", "info     "};

// Sort key: skedKey for the date; the text for call, band, str and info; the speeds as
// " 0950" / " 1000" so that three- and four-digit speeds order as text.
std::string sortKey(const SkedRecord& sked, SkedField field);

// Diminishing-gap exchange sort of the whole records by sortKey, ascending by character code.
void sortSkeds(SkedList& list, SkedField field);

// The first sked (1-based) whose skedKey is not less than now (MMDD.HHMM); the last sked when
// none is; 0 for an empty list. comingUp tells whether one was found.
int findNextSked(const SkedList& list, const std::string& nowKey, bool& comingUp);
// MMDD.HHMM from the PC's "MM-DD-YYYY" and "HH:MM:SS".
std::string nowKeyFrom(const std::string& dateString, const std::string& timeString);

// Find: from the sked after `current` to the end, then from 1 up to and including `current`.
// Date and call must begin with the text, the band must equal it. 0 when none matches.
int findSked(const SkedList& list, int current, SkedField field, const std::string& text);

// Count: dateTime, call and info begin with the text; freq and str equal it; the speeds equal
// its numeric value.
int countSkeds(const SkedList& list, SkedField field, const std::string& text);
// floor(matches / count * 100); 0 for an empty list.
int countPercentage(int matches, int count);

}  // namespace trelvik
