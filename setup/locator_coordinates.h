#pragma once
// The centre of a six-character locator's sub-square, as the setup program stores it.

#include <string_view>

namespace trelvik {

// "JO12AB" gives 2.041667 east, 52.0625 north. Characters are not checked; only the first six
// are used, and a shorter text counts its missing characters as blanks.
void locatorToCoordinates(std::string_view locator, float& longitudeDeg, float& latitudeDeg);

}  // namespace trelvik
