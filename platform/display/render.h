// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Turning the Screen model into what people and tests look at: RGB pixels (text mode drawn
// with the 8x14 font in 640x350), PNG files, and the UTF-8 text snapshot of the cell grid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trelvik {

class Screen;

// Code page 437 byte to its Unicode character as UTF-8.
std::string_view cp437ToUtf8(std::uint8_t byte);
// Code page 437 byte to its Unicode character.
char32_t cp437ToUnicode(std::uint8_t byte);
// UTF-8 to code page 437 (unknown characters give '?'); for tests and script typing.
std::string utf8ToCp437(std::string_view text);

// 0xRRGGBB of an EGA palette colour 0..63.
std::uint32_t egaColourRgb(int egaColour);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};
// blinkOn: whether blinking text is shown in this frame; in text mode a visible cursor is an
// underline in its cell's foreground, shown with the blinking text. Graphics modes render the
// pixel plane (640x350 or 640x200) through the palette.
RgbImage renderScreen(const Screen& screen, bool blinkOn = true);
bool writePng(const std::string& path, const RgbImage& image);
bool readPng(const std::string& path, RgbImage& image);

// 25 lines of 80 characters, UTF-8, each ending with "\n".
std::string textSnapshot(const Screen& screen);

}  // namespace trelvik
