// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The VGA console fonts (8x14 and 8x8) from the console-setup-linux PSF files, indexed by code
// page 437 byte; glyphs the files lack come from a small table of our own.

#include <array>
#include <cstdint>
#include <string>

namespace trelvik {

struct Font {
    int height = 0;                                          // 14 or 8
    std::array<std::array<std::uint8_t, 16>, 256> glyphs{};  // rows, bit 7 leftmost
};

// Loaded once; throws std::runtime_error naming the package when the font file is missing.
// height 14 or 8; any other height gives the 14-line font.
const Font& consoleFont(int height);

// Reads one PSF font (PSF1 or PSF2, gzip or plain) with its Unicode table and maps code page
// 437 through it; glyphs the file lacks come from our own table. Throws std::runtime_error
// naming the file (and the package console-setup-linux) when it is missing or unreadable.
Font loadConsoleFont(const std::string& path, int height);
std::string consoleFontPath(int height);

}  // namespace trelvik
