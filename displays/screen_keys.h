// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The key codes the calculator screens look for, as readKey returns them.

#include <string>

namespace trelvik::keys {

inline std::string extended(char scanCode) {
    return std::string(1, '\0') + scanCode;
}
inline const std::string UP = extended(72);
inline const std::string DOWN = extended(80);
inline const std::string PAGE_UP = extended(73);
inline const std::string PAGE_DOWN = extended(81);
inline const std::string ENTER = "\r";
inline const std::string SPACE = " ";

}  // namespace trelvik::keys
