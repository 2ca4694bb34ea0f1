// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Our own glyphs for the code page 437 characters the console fonts lack.

#include <array>
#include <cstdint>

namespace trelvik {

// The glyph of a code page 437 byte at height 14 or 8 (rows, bit 7 leftmost), or nullptr
// when the table has none for it.
const std::array<std::uint8_t, 16>* fallbackGlyph(std::uint8_t character, int height);

}  // namespace trelvik
