// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the station parameter file writes one value a line: string lines as they are, integer
// and float lines with a sign position ahead and one blank behind. Each text here excludes the
// CR LF that ends the line.

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvik {

// " 144 ", "-5 ".
std::string integerLineText(std::int16_t value);
// " 2.5 ", " .25 ", " 200 ", "-1.5 ", " 2.041667 ", " 4.166667E-02 ": the shortest form of
// at most 7 significant digits that reads back as the same single; plain decimal when the
// digits fit 7 digit positions, else the exponent form.
std::string floatLineText(float value);
// The value as it is, so that the reader gives it back: line-end bytes become blanks, and a
// value holding a comma or starting with a blank or a quote is written in double quotes
// (without any quotes of its own).
std::string stringLineText(std::string_view value);

}  // namespace trelvik
