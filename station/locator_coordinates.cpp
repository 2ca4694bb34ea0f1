// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/locator_coordinates.h"
#include "platform/text/ascii.h"

namespace trelvik {

// Turns a locator into the longitude and latitude of its sub-square's centre, and separately tests
// whether a text is a locator that exists. The conversion upper-cases and rejects nothing; the
// test accepts upper case only.
void locatorToCoordinates(std::string_view locator, float& longitudeDeg, float& latitudeDeg) {
    double c[7] = {};
    for (int i = 1; i <= 6; ++i) {
        char ch =
            i <= static_cast<int>(locator.size()) ? locator[static_cast<std::size_t>(i - 1)] : ' ';
        ch = asciiUpper(ch);
        c[i] = static_cast<unsigned char>(ch);
    }
    // For "JO12AB": 9 * 20 - 180 + 1 * 2 + 0.5 / 12 = 2.041667. Subtracting 64.5 instead of 65
    // adds the half step to the centre.
    longitudeDeg =
        static_cast<float>((c[1] - 65) * 20 - 180 + (c[3] - 48) * 2 + (c[5] - 64.5) / 12);
    latitudeDeg = static_cast<float>((c[2] - 65) * 10 - 90 + (c[4] - 48) + (c[6] - 64.5) / 24);
}

bool isLocatorInUse(std::string_view locator) {
    auto within = [](char c, char first, char last) { return c >= first && c <= last; };
    return locator.size() == 6 && within(locator[0], 'A', 'R') && within(locator[1], 'A', 'R') &&
           within(locator[2], '0', '9') && within(locator[3], '0', '9') &&
           within(locator[4], 'A', 'X') && within(locator[5], 'A', 'X');
}

}  // namespace trelvik
