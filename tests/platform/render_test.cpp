// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/display/font.h"
#include "platform/display/render.h"
#include "platform/display/screen.h"

namespace trelvik {
namespace {

// Bytes 0 and 32 give the same text, which converts back to 32. The other bytes must each have a
// character of their own, or the way back would be ambiguous.
TEST(RenderCp437, EveryByteRoundTripsThroughUtf8ExceptZeroWhichSharesTheBlank) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const std::string_view utf8 = cp437ToUtf8(byte);
        ASSERT_FALSE(utf8.empty()) << b;
        const std::string back = utf8ToCp437(utf8);
        // A character of several UTF-8 bytes must come back as a single byte; the check also
        // guards the back[0] that follows.
        ASSERT_EQ(back.size(), 1u) << b;
        // Byte 0 shows as the blank of byte 32.
        EXPECT_EQ(static_cast<std::uint8_t>(back[0]), b == 0 ? 32 : b) << b;
        // Starting at b + 1 compares each pair once, and the pair 0 and 32 is skipped because it
        // is meant to be equal.
        for (int other = b + 1; other < 256; ++other) {
            if (b == 0 && other == 32) continue;
            EXPECT_NE(utf8, cp437ToUtf8(static_cast<std::uint8_t>(other))) << b << " " << other;
        }
    }
}

TEST(RenderCp437, KnownCharactersAndUnknownOnes) {
    EXPECT_EQ(cp437ToUtf8(1), "☺");
    EXPECT_EQ(cp437ToUtf8(16), "►");
    EXPECT_EQ(cp437ToUtf8(26), "→");
    EXPECT_EQ(cp437ToUtf8(127), "⌂");
    EXPECT_EQ(cp437ToUtf8(179), "│");
    EXPECT_EQ(cp437ToUtf8(248), "°");
    // A no-break space, not the plain one, which keeps byte 255 distinct from byte 32.
    EXPECT_EQ(cp437ToUtf8(255), "\u00A0");
    // The euro sign takes three bytes in UTF-8 but gives one question mark: the replacement is per
    // character, not per byte.
    EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
    EXPECT_EQ(utf8ToCp437("\xE2\x94"), "?");  // cut-off sequence
}

// An EGA colour has six bits: bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 to
// the same three. So 20 is 16 + 4, green 0x55 and red 0xAA, while 49 is 32 + 16 + 1, giving
// 0x5555AA.
TEST(RenderEga, PaletteColours) {
    EXPECT_EQ(egaColourRgb(0), 0x000000u);
    EXPECT_EQ(egaColourRgb(1), 0x0000AAu);
    EXPECT_EQ(egaColourRgb(20), 0xAA5500u);  // brown
    EXPECT_EQ(egaColourRgb(56), 0x555555u);
    EXPECT_EQ(egaColourRgb(63), 0xFFFFFFu);
    EXPECT_EQ(egaColourRgb(49), 0x5555AAu);
}

// Every character has a glyph in both fonts; only the blanks are empty.
TEST(RenderFont, All256GlyphsExistInBothFonts) {
    for (int height : {14, 8}) {
        const Font& font = consoleFont(height);
        EXPECT_EQ(font.height, height);
        for (int b = 0; b < 256; ++b) {
            int lit = 0;
            // Counts rows with at least one lit pixel, not the pixels themselves.
            for (int y = 0; y < height; ++y) lit += font.glyphs[b][y] != 0;
            // Rows below the font's height must be zero up to row 15: two rows for the 14-line
            // font, eight for the 8-line one.
            for (int y = height; y < 16; ++y) EXPECT_EQ(font.glyphs[b][y], 0) << b;
            const bool blank = b == 0 || b == 32 || b == 255;
            EXPECT_EQ(lit == 0, blank) << "byte " << b << " height " << height;
        }
    }
}

TEST(RenderFont, FontFileShapesAreTheFiles) {
    const Font& font = consoleFont(14);
    // The full block is solid; the lower half block fills only the bottom rows.
    for (int y = 0; y < 14; ++y) EXPECT_EQ(font.glyphs[219][y], 0xFF) << y;
    EXPECT_EQ(font.glyphs[220][13], 0xFF);
    EXPECT_EQ(font.glyphs[220][0], 0x00);
}

TEST(RenderFont, MissingFontFileNamesTheFileAndThePackage) {
    try {
        // The file name and the height are passed directly, so the failure does not depend on the
        // fonts installed on the machine.
        loadConsoleFont("/nonexistent/Uni2-VGA14.psf.gz", 14);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("/nonexistent/Uni2-VGA14.psf.gz"), std::string::npos) << what;
        EXPECT_NE(what.find("console-setup-linux"), std::string::npos) << what;
    }
}

TEST(RenderScreen, TextModeCellsWithBlinkAndPalette) {
    Screen screen;
    screen.setColour(28, 1);  // blinking light red on blue
    screen.locate(1, 1);
    // Byte 219 is the full block, so any pixel of its cell shows the text colour, or the
    // background when the text is hidden.
    screen.print("\xDB");
    screen.setColour(7, 0);
    screen.print("\xDB");
    const RgbImage on = renderScreen(screen, true);
    const RgbImage off = renderScreen(screen, false);
    ASSERT_EQ(on.width, 640);
    ASSERT_EQ(on.height, 350);
    // Pixels are indexed as y * 640 + x. Cells are 8 wide and 14 high, so x = 3 lies in the first
    // block and x = 11 in the second.
    EXPECT_EQ(on.pixels[3 * 640 + 3], 0xFF5555u);
    EXPECT_EQ(off.pixels[3 * 640 + 3], 0x0000AAu);   // hidden: the background shows
    EXPECT_EQ(off.pixels[3 * 640 + 11], 0xAAAAAAu);  // not blinking
    // A visible cursor is an underline in the cell's colour, shown with the blinking text.
    screen.locate(1, 5);
    screen.setCursorVisible(true);
    // Row 13 is the last of the cell's 14 rows, and 4 * 8 = 32 is the left edge of column 5.
    EXPECT_EQ(renderScreen(screen, true).pixels[13 * 640 + 4 * 8], 0xAAAAAAu);
    EXPECT_EQ(renderScreen(screen, false).pixels[13 * 640 + 4 * 8], 0x000000u);
    // The second block was printed before this change and still turns red: colour 7 is looked up
    // in the palette when the screen is rendered.
    screen.setPaletteEntry(7, 4);
    EXPECT_EQ(renderScreen(screen).pixels[3 * 640 + 11], 0xAA0000u);
}

TEST(RenderScreen, TwoColourModeIsBlackAndWhite) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X200);
    screen.setPoint(10, 10, 3);
    // Colour 8 is even, so this point would stay black if only the lowest bit of the colour
    // counted.
    screen.setPoint(11, 10, 8);
    const RgbImage image = renderScreen(screen);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(image.pixels[10 * 640 + 10], 0xFFFFFFu);
    EXPECT_EQ(image.pixels[10 * 640 + 11], 0xFFFFFFu);
    EXPECT_EQ(image.pixels[10 * 640 + 12], 0x000000u);
}

TEST(RenderPng, WriteAndReadBack) {
    RgbImage image;
    image.width = 3;
    image.height = 2;
    // Six pixels for 3 by 2, so swapped dimensions would show. In 0x123456 the three channels
    // differ, so a swapped channel order would show too.
    image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    // The process id keeps test processes running at the same time from using the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trelvik_render_test-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(writePng(path, image));
    RgbImage back;
    ASSERT_TRUE(readPng(path, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
    EXPECT_FALSE(readPng(path, back));
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", image));
}

}  // namespace
}  // namespace trelvik
