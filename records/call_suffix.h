// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The suffix of a call, as the final rogers carry it.

#include <string>

namespace trelvik {

// The letters after the last digit among the last five characters (AB1CD gives CD, G4ABCD gives
// ABCD); the last three characters when there is no digit there.
std::string callSuffixOf(const std::string& call);

}  // namespace trelvik
