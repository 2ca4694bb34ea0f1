// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/display/render.h"

#include <png.h>

#include <array>
#include <map>

#include "platform/display/font.h"
#include "platform/display/screen.h"
#include "platform/display/utf8.h"
#include "platform/files/files.h"

namespace trelvik {

namespace {

// Byte 0 shows as a blank, 1..31 and 127 as the PC's glyph symbols, 255 as a no-break space.
constexpr std::array<std::string_view, 256> CP437_UTF8 = {
    " ", "☺", "☻",  "♥", "♦",  "♣", "♠", "•",         // 0
    "◘", "○", "◙",  "♂", "♀",  "♪", "♫", "☼",         // 8
    "►", "◄", "↕",  "‼", "¶",  "§", "▬", "↨",         // 16
    "↑", "↓", "→",  "←", "∟",  "↔", "▲", "▼",         // 24
    " ", "!", "\"", "#", "$",  "%", "&", "'",         // 32
    "(", ")", "*",  "+", ",",  "-", ".", "/",         // 40
    "0", "1", "2",  "3", "4",  "5", "6", "7",         // 48
    "8", "9", ":",  ";", "<",  "=", ">", "?",         // 56
    "@", "A", "B",  "C", "D",  "E", "F", "G",         // 64
    "H", "I", "J",  "K", "L",  "M", "N", "O",         // 72
    "P", "Q", "R",  "S", "T",  "U", "V", "W",         // 80
    "X", "Y", "Z",  "[", "\\", "]", "^", "_",         // 88
    "`", "a", "b",  "c", "d",  "e", "f", "g",         // 96
    "h", "i", "j",  "k", "l",  "m", "n", "o",         // 104
    "p", "q", "r",  "s", "t",  "u", "v", "w",         // 112
    "x", "y", "z",  "{", "|",  "}", "~", "⌂",         // 120
    "Ç", "ü", "é",  "â", "ä",  "à", "å", "ç",         // 128
    "ê", "ë", "è",  "ï", "î",  "ì", "Ä", "Å",         // 136
    "É", "æ", "Æ",  "ô", "ö",  "ò", "û", "ù",         // 144
    "ÿ", "Ö", "Ü",  "¢", "£",  "¥", "₧", "ƒ",         // 152
    "á", "í", "ó",  "ú", "ñ",  "Ñ", "ª", "º",         // 160
    "¿", "⌐", "¬",  "½", "¼",  "¡", "«", "»",         // 168
    "░", "▒", "▓",  "│", "┤",  "╡", "╢", "╖",         // 176
    "╕", "╣", "║",  "╗", "╝",  "╜", "╛", "┐",         // 184
    "└", "┴", "┬",  "├", "─",  "┼", "╞", "╟",         // 192
    "╚", "╔", "╩",  "╦", "╠",  "═", "╬", "╧",         // 200
    "╨", "╤", "╥",  "╙", "╘",  "╒", "╓", "╫",         // 208
    "╪", "┘", "┌",  "█", "▄",  "▌", "▐", "▀",         // 216
    "α", "ß", "Γ",  "π", "Σ",  "σ", "µ", "τ",         // 224
    "Φ", "Θ", "Ω",  "δ", "∞",  "φ", "ε", "∩",         // 232
    "≡", "±", "≥",  "≤", "⌠",  "⌡", "÷", "≈",         // 240
    "°", "∙", "·",  "√", "ⁿ",  "²", "■", "\xC2\xA0",  // 248
};

// 25 rows of 14 lines make the 350 lines that Screen reports in text mode. renderScreen() writes
// cells into the image without a bounds check, so the two must agree.
constexpr int TEXT_CELL_HEIGHT = 14;

// CP437_UTF8 turned round, built at the first call and kept from then on.
const std::map<char32_t, std::uint8_t>& unicodeToCp437() {
    static const std::map<char32_t, std::uint8_t> table = [] {
        std::map<char32_t, std::uint8_t> t;
        // Starting at 0 would let byte 0 claim the space, since emplace keeps the first entry, and
        // typed spaces would turn into byte 0.
        for (int b = 1; b < 256; ++b) {  // byte 0 shares the blank of 32
            std::size_t pos = 0;
            t.emplace(decodeUtf8(CP437_UTF8[b], pos), static_cast<std::uint8_t>(b));
        }
        return t;
    }();
    return table;
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view cp437ToUtf8(std::uint8_t byte) {
    return CP437_UTF8[byte];
}

char32_t cp437ToUnicode(std::uint8_t byte) {
    std::size_t pos = 0;
    return decodeUtf8(CP437_UTF8[byte], pos);
}

// One byte comes out for each character decoded, and decodeUtf8() moves pos on to the next. Bytes
// 1 to 31 stand for their symbols here, so a newline has no entry: "é\n" gives byte 130 and then
// '?'.
std::string utf8ToCp437(std::string_view text) {
    const auto& table = unicodeToCp437();
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto found = table.find(decodeUtf8(text, pos));
        out += found != table.end() ? static_cast<char>(found->second) : '?';
    }
    return out;
}

// Colour 20 has bits 2 and 4 set: red 170, green 85, blue 0, which is 0xAA5500, the brown. Colour
// 63 has all six and gives 0xFFFFFF.
std::uint32_t egaColourRgb(int egaColour) {
    // Bits: 0 blue, 1 green, 2 red at 2/3 intensity; 3, 4, 5 the same at 1/3.
    const auto level = [&](int high, int low) {
        return static_cast<std::uint32_t>(((egaColour >> high) & 1) * 170 +
                                          ((egaColour >> low) & 1) * 85);
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

RgbImage renderScreen(const Screen& screen, bool blinkOn) {
    std::array<std::uint32_t, 16> rgb{};
    // Cells and pixels hold palette indexes, not colours. Resolving the 16 entries here lets a
    // palette change recolour the whole picture without anything being drawn again.
    for (int i = 0; i < 16; ++i) rgb[i] = egaColourRgb(screen.paletteEntry(i));
    RgbImage image;
    image.width = screen.pixelWidth();
    image.height = screen.pixelHeight();
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (screen.isGraphics()) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // pixel() gives -1 outside the picture, which these loops do not reach; the mask
                // keeps the index within the 16 entries.
                image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                    rgb[screen.pixel(x, y) & 15];
            }
        }
        return image;
    }
    const Font& font = consoleFont(TEXT_CELL_HEIGHT);
    for (int row = 1; row <= Screen::ROWS; ++row) {
        for (int column = 1; column <= Screen::COLUMNS; ++column) {
            const Cell& c = screen.cell(row, column);
            // Bit 4 of the foreground means blinking and the low four bits are the colour: 20 is
            // colour 4, blinking. In the off phase just the cell's background is drawn.
            const bool hidden = (c.foreground & 16) != 0 && !blinkOn;
            // The cursor needs blinkOn and hidden needs its opposite, so the underline does not
            // meet a hidden character.
            const bool cursorHere = screen.cursorVisible() && blinkOn &&
                                    row == screen.cursorRow() && column == screen.cursorColumn();
            const std::uint32_t fg = rgb[c.foreground & 15];
            const std::uint32_t bg = rgb[c.background & 15];
            for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
                std::uint8_t bits = hidden ? 0 : font.glyphs[c.character][y];
                if (cursorHere && y >= TEXT_CELL_HEIGHT - 2) bits = 0xFF;  // underline cursor
                // The cell's first pixel in this line: row 2, column 3, y 0 gives 14 * 640 + 16 =
                // 8976.
                std::uint32_t* out =
                    &image.pixels[static_cast<std::size_t>((row - 1) * TEXT_CELL_HEIGHT + y) *
                                      image.width +
                                  (column - 1) * 8];
                // Bit 7 is the leftmost pixel, so the mask moves right along with x.
                for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    return image;
}

// Encodes in memory first and writes the file last, so a failed encoding does not touch the file
// at path.
bool writePng(const std::string& path, const RgbImage& image) {
    // libpng takes the size of the buffer from width and height, so a pixel count that disagrees
    // would make it read past the end.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) {
        // PNG_FORMAT_RGB wants the bytes red, green, blue, whatever the machine's byte order;
        // hence the shifts instead of a copy of the words.
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no memory given, libpng just reports in size how many bytes it needs. The row stride of
    // 0 says that the rows follow each other without gaps.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        return false;
    }
    // The second call sets size to the bytes written; the string is cut to that.
    encoded.resize(size);
    return writeFileAtomically(path, encoded) == 0;
}

// Gives back the same 0xRRGGBB form that writePng() takes. The caller's image is changed only
// after the whole file has been decoded, so it keeps its content when false is returned.
bool readPng(const std::string& path, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer from it. libpng then converts grey or palette
    // pictures to RGB.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // Three bytes make one pixel: pixel 2 comes from bytes 6, 7 and 8.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                          static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    }
    return true;
}

// Holds the characters alone: colours, blinking, the cursor and plotted pixels do not show in it.
std::string textSnapshot(const Screen& screen) {
    std::string out;
    // Room for two bytes a character, 4050 in all. Line-drawing characters take three in UTF-8, so
    // the string may still grow.
    out.reserve(Screen::ROWS * (Screen::COLUMNS + 1) * 2);
    for (int row = 1; row <= Screen::ROWS; ++row) {
        for (int column = 1; column <= Screen::COLUMNS; ++column) {
            // Byte 0 comes out as a space, so lines keep their 80 characters.
            out += cp437ToUtf8(screen.cell(row, column).character);
        }
        out += '\n';
    }
    return out;
}

}  // namespace trelvik
