// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the operating screen says about a keying line that keys nothing.

#include <cstddef>
#include <string>

namespace trelvik {

// The warning for `problem` (the line's own reason), whole within `width` columns: the
// shorter wordings first, the middle of the reason cut only when nothing else fits.
std::string keyingProblemText(const std::string& problem, std::size_t width);

}  // namespace trelvik
