// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The major and minor shower lists: fixed rows from which the accepted shower's peak date
// (and, for a minor shower, its name and radiant) are taken by column.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "displays/calculator_state.h"

namespace trelvik {

class Console;

inline constexpr std::size_t MAJOR_LIST_ROWS = 12;
inline constexpr std::size_t MINOR_PAGE_1_ROWS = 17;
inline constexpr std::size_t MINOR_PAGE_2_ROWS = 19;

extern const std::array<const char*, MAJOR_LIST_ROWS> MAJOR_SHOWER_ROWS;
extern const std::array<const char*, MINOR_PAGE_1_ROWS> MINOR_SHOWER_ROWS_PAGE_1;
extern const std::array<const char*, MINOR_PAGE_2_ROWS> MINOR_SHOWER_ROWS_PAGE_2;

// The leading decimal number of a text after blanks, with an optional sign; 0 when the text
// does not start with a number.
float leadingValue(std::string_view text);

// What an accepted row gives, by the columns of the row text (counted from 1).
struct ShowerListChoice {
    std::int16_t peakDay = 0;    // columns 36..37
    std::int16_t peakMonth = 0;  // columns 39..40
    std::string showerText;      // columns 3..16, minor list
    float raDeg = 0.0f;          // columns 60..62, minor list
    float deDeg = 0.0f;          // columns 64..66, minor list
};
ShowerListChoice choiceFromRow(std::string_view rowText);

// Both write the selected peak (year of the system date); the minor list also the shower text
// and the radiant. They return only when a shower is accepted.
void showMajorShowerList(Console& console, CalculatorState& calculator);
void showMinorShowerList(Console& console, CalculatorState& calculator, CurrentShower& shower);

}  // namespace trelvik
