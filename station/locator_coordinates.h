// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The centre of a six-character locator's sub-square, as the setup program stores it.

#include <string_view>

namespace trelvik {

// "JO12AB" gives 2.041667 east, 52.0625 north. Characters are not checked; only the first six
// are used, and a shorter text counts its missing characters as blanks.
void locatorToCoordinates(std::string_view locator, float& longitudeDeg, float& latitudeDeg);

// Six upper-case characters of a locator that exists: field letters "A" to "R", two digits,
// sub-square letters "A" to "X". Past those the coordinates leave the Earth and the path
// figures overflow their fields.
bool isLocatorInUse(std::string_view locator);

}  // namespace trelvik
