// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The polled entries of the operating screen: one field entry at a time and the time entry.

#include <array>
#include <cstdint>
#include <string>

namespace trelvik {

// FieldEntry::fieldNumber values.
inline constexpr std::int16_t FIELD_CALL = 1;
inline constexpr std::int16_t FIELD_REPORT = 2;
inline constexpr std::int16_t FIELD_ROGER_REPORT = 3;
inline constexpr std::int16_t FIELD_CQ_LETTERS = 6;
inline constexpr std::int16_t FIELD_TEXT = 7;
inline constexpr std::int16_t FIELD_SPEED = 9;
inline constexpr std::int16_t FIELD_LOCATOR = 10;
inline constexpr std::int16_t FIELD_RECEIVED = 11;

struct FieldEntry {
    std::int16_t editing = 0;  // 0 none, 1 open, 2 message chosen without entry, to be shown
    std::int16_t fieldNumber = 0;
    std::int16_t row = 0;
    std::int16_t startColumn = 0;
    std::int16_t cursorColumn = 0;
    std::int16_t limitColumn = 0;
    std::string text;
};

// Start columns of the time entry name its target.
inline constexpr std::int16_t TIME_TARGET_PC_CLOCK = 51;
inline constexpr std::int16_t TIME_TARGET_SKED_START = 21;
inline constexpr std::int16_t TIME_TARGET_QRT = 60;

struct TimeEntry {
    std::int16_t timeRow = 0;
    std::int16_t timeStartColumn = 0;
    std::int16_t timeCursorColumn = 0;
    std::string timeText;
    std::int16_t timeEntryActive = 0;  // 1 while polled from the operating loops
};

// The six received-text lines at rows 12 to 17.
using ReceivedLines = std::array<std::string, 6>;

}  // namespace trelvik
