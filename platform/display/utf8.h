// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading UTF-8 text one character at a time.

#include <cstddef>
#include <string_view>

namespace trelvik {

// The character at pos; pos moves past it. A malformed or cut-off sequence gives U+FFFD and
// stops before the byte that broke it.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace trelvik
