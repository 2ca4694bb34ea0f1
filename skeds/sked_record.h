// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One arranged contact and the in-memory list of them, as kept in "MS-SKEDS.TXT".

#include <cstdint>
#include <string>
#include <vector>

namespace trelvik {

struct SkedRecord {
    std::string dateTime;    // DD-MM.HHMM (UT)
    std::string call;        // empty: a separator line
    std::string freq;        // band in MHz, as text
    std::int16_t speed = 0;  // own MS speed in letters per minute, 0 when not given
    std::int16_t rxsp = 0;   // the partner's MS speed, 0 when not given
    std::string str;
    std::string info;
};

// Positions 1..count of the editor are skeds[0..count-1]; the editor needs one position
// beyond the count for a sked being added, so adding needs a count of 400 or less.
inline constexpr int SKED_CAPACITY = 401;

struct SkedList {
    std::vector<SkedRecord> skeds;
    int count() const { return static_cast<int>(skeds.size()); }
};

// MMDD.HHMM from dateTime, for finding the next sked and sorting by date. A dateTime whose
// day separator is not at its second or third character (a hand-edited file) gives "".
std::string skedKey(const std::string& dateTime);

}  // namespace trelvik
