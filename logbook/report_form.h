// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace trelvik {

// The last report form in a text: two digits, burst 1-5 and strength 6-9 ("26"), or "S" and a
// digit ("S5"), alone or repeated, with or without rogers ("r26r26", "rs5"). "" when none.
std::string reportFormIn(const std::string& text);

}  // namespace trelvik
