// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What Enter (or a click on an item's blocks) does to each item of the setup screen.

#include <optional>
#include <string>
#include <string_view>

#include "parsetup/parsetup_console.h"
#include "parsetup/parsetup_state.h"

namespace trelvik {

// The leading decimal number of a typed text, 0 when it has none; nullopt when it is beyond
// the range of a double.
std::optional<double> numericValue(std::string_view text);
// To the nearest whole number, halves to the even one.
double roundHalfEven(double value);

// The locator rule: six characters are taken in upper case with their coordinates; any other
// length beeps and gives "JO12AB".
void applyLocator(SetupConsole& console, StationParameters& station, std::string_view typed);

void performItemAction(SetupConsole& console, SetupProgramState& state, int item);

}  // namespace trelvik
