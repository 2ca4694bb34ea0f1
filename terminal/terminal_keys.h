// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The keys the operating terminal's loops read, by name: what Keyboard::readKey returns for
// them ("\0" and the scan code for the extended keys).

#include <string>

namespace trelvik {

inline const std::string KEY_UP("\0H", 2);
inline const std::string KEY_DOWN("\0P", 2);
inline const std::string KEY_PAGE_UP("\0I", 2);  // "Set time"
inline const std::string KEY_ESCAPE("\x1b");
inline const std::string KEY_SPACE(" ");

}  // namespace trelvik
