// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "platform/display/font.h"
#include "platform/display/render.h"
#include "platform/display/screen.h"

namespace trelvik {
namespace {

// Checks the character side of Screen: wrapping, scrolling, colours, change detection, the UTF-8
// snapshot and the drawing of glyphs into pixels. row reads one line back from the cells and
// padded widens a text to the same length, so whole rows compare at once. Cursor, colours and mode
// persist in the screen, so setMode, setColour and locate must come before the print they are
// meant to affect. Rows and columns count from 1, pixels from 0.
std::string row(const Screen& screen, int r) {
    std::string out;
    for (int c = 1; c <= Screen::COLUMNS; ++c)
        out += static_cast<char>(screen.cell(r, c).character);
    return out;
}

// Blank cells read back as spaces, so a short text needs them at its end to equal a whole row. A
// longer text would be cut to the row width.
std::string padded(std::string text) {
    text.resize(Screen::COLUMNS, ' ');
    return text;
}

TEST(ScreenText, PrintWrapsAtColumn80AndWaitsForTheNextCharacter) {
    Screen screen;
    screen.locate(3, 75);
    screen.print("ABCDEF");
    // Column 75 is index 74 of the string, and the six letters fill columns 75 to 80 exactly.
    EXPECT_EQ(row(screen, 3).substr(74), "ABCDEF");
    EXPECT_EQ(screen.cursorRow(), 3);  // column 80 filled: the wrap waits
    screen.print("G");
    EXPECT_EQ(screen.cell(4, 1).character, 'G');
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 2);

    // A full row followed by a line end gives one line advance, not two.
    screen.locate(6, 1);
    screen.print(std::string(80, '='));
    screen.newLine();
    EXPECT_EQ(screen.cursorRow(), 7);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenText, FillingTheBottomRowDoesNotScrollButTheNextCharacterDoes) {
    Screen screen;
    screen.locate(1, 1);
    screen.print("top");
    screen.locate(25, 1);
    // The last z lands in column 80 of row 25. The wrap is still pending, so nothing has scrolled
    // and row 1 keeps its text.
    screen.print(std::string(80, 'z'));
    EXPECT_EQ(row(screen, 1), padded("top"));
    EXPECT_EQ(row(screen, 25), std::string(80, 'z'));

    screen.setColour(14, 1);
    // This character carries out the pending wrap: the grid moves up one row, the z row goes to
    // 24, and the character lands in column 1 of the new row 25.
    screen.print("!");
    EXPECT_EQ(row(screen, 1), padded(""));  // "top" scrolled off
    EXPECT_EQ(row(screen, 24), std::string(80, 'z'));
    EXPECT_EQ(row(screen, 25), padded("!"));
    // The new bottom row is blank in the current colours.
    EXPECT_EQ(screen.cell(25, 40).background, 1);
    EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(ScreenText, NewLineOnRow25Scrolls) {
    Screen screen;
    for (int i = 1; i <= 26; ++i) {
        screen.print("line " + std::to_string(i));
        screen.newLine();
    }
    EXPECT_EQ(row(screen, 1), padded("line 3"));
    EXPECT_EQ(row(screen, 24), padded("line 26"));
    EXPECT_EQ(row(screen, 25), padded(""));
}

TEST(ScreenText, CellsKeepColoursAndClearUsesTheCurrentOnes) {
    Screen screen;
    screen.setColour(26, 1);  // blinking light green on blue
    screen.locate(2, 3);
    screen.print("x");
    // The cell keeps the number as it was given, with the blink in it: 26 is colour 10 plus 16.
    EXPECT_EQ(screen.cell(2, 3).foreground, 26);
    EXPECT_EQ(screen.cell(2, 3).background, 1);
    screen.setColour(7, 4);
    screen.clear();
    EXPECT_EQ(screen.cell(2, 3).character, ' ');
    EXPECT_EQ(screen.cell(25, 80).background, 4);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenText, EveryChangeBumpsTheVersion) {
    Screen screen;
    struct Case {
        const char* what;
        void (*change)(Screen&);
    };
    // The cases share one screen, so their order matters: mode must come before the drawing cases,
    // since text mode has no pixel plane. The paint case starts at the centre of the circle drawn
    // just before it and uses that circle's colour 4 as its border.
    const Case cases[] = {
        {"print", [](Screen& s) { s.print("a"); }},
        {"locate", [](Screen& s) { s.locate(5, 5); }},
        {"colour", [](Screen& s) { s.setColour(1, 2); }},
        {"cursor", [](Screen& s) { s.setCursorVisible(true); }},
        {"mode", [](Screen& s) { s.setMode(ScreenMode::GRAPHICS_640X350); }},
        {"point", [](Screen& s) { s.setPoint(1, 1, 4); }},
        {"line", [](Screen& s) { s.line(0, 0, 9, 9, 4); }},
        {"circle", [](Screen& s) { s.circle(50, 50, 9, 4); }},
        {"paint", [](Screen& s) { s.paint(50, 50, 2, 4); }},
        {"draw", [](Screen& s) { s.draw("R5"); }},
        {"palette", [](Screen& s) { s.setPaletteEntry(1, 9); }},
        {"clear", [](Screen& s) { s.clear(); }},
    };
    for (const Case& c : cases) {
        const auto before = screen.version();
        c.change(screen);
        // Only growth is required, not a step of exactly one, so a call may raise the version
        // several times.
        EXPECT_GT(screen.version(), before) << c.what;
    }
}

// What a front end compares before drawing again: the picture, not the version.
TEST(ScreenText, LooksLikeSeesWhatIsShown) {
    struct Case {
        const char* what;
        void (*change)(Screen&);
        bool looksTheSame;
    };
    // The case with colour and place only counts as unchanged because the colour affects later
    // output and the cursor is hidden. The palette case changes entry 2, the colour of the box
    // drawn below.
    const Case cases[] = {
        {"same text again", [](Screen& s) { s.locate(1, 1), s.print("A"); }, true},
        {"colour and place only", [](Screen& s) { s.setColour(4, 1), s.locate(9, 9); }, true},
        {"same box again", [](Screen& s) { s.filledBox(10, 10, 20, 20, 2); }, true},
        {"text", [](Screen& s) { s.locate(1, 1), s.print("B"); }, false},
        {"colour of a cell", [](Screen& s) { s.setColour(5, 0), s.locate(1, 1), s.print("A"); },
         false},
        {"pixel", [](Screen& s) { s.setPoint(639, 349, 9); }, false},
        {"palette", [](Screen& s) { s.setPaletteEntry(2, 9); }, false},
        {"cursor shown", [](Screen& s) { s.setCursorVisible(true); }, false},
        {"mode", [](Screen& s) { s.setMode(ScreenMode::GRAPHICS_640X200); }, false},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.setMode(ScreenMode::GRAPHICS_640X350);
        screen.locate(1, 1);
        screen.print("A");
        screen.filledBox(10, 10, 20, 20, 2);
        // The copy has to stay independent of the screen, since it holds the old picture while the
        // change is applied.
        const Screen before = screen;
        c.change(screen);
        EXPECT_EQ(screen.looksLike(before), c.looksTheSame) << c.what;
    }
    // A shown cursor that moved is a change; a hidden one is not.
    Screen screen;
    screen.setCursorVisible(true);
    const Screen shown = screen;
    screen.locate(3, 3);
    EXPECT_FALSE(screen.looksLike(shown));
    screen.setCursorVisible(false);
    const Screen hidden = screen;
    screen.locate(4, 4);
    EXPECT_TRUE(screen.looksLike(hidden));
}

TEST(ScreenText, TextSnapshotShowsTheGridInUtf8) {
    Screen screen;
    screen.locate(1, 1);
    // The literal is split because C is a hex digit: written directly after \xF8 it would be read
    // as part of the escape.
    screen.print(
        "Temp 23\xF8"
        "C \x10 ok");
    // Three characters from column 77 end at 79, so the expected last row has 76 spaces, the three
    // box characters and one more space.
    screen.locate(25, 77);
    screen.print("\xC9\xCD\xBB");
    const std::string snap = textSnapshot(screen);
    // The 14 counts characters, not bytes: the degree sign and the arrow take several bytes each
    // in UTF-8 but one cell each on the screen.
    std::string expected = "Temp 23°C ► ok" + std::string(80 - 14, ' ') + "\n";
    for (int r = 2; r <= 24; ++r) expected += std::string(80, ' ') + "\n";
    expected += std::string(76, ' ') + "╔═╗ \n";
    EXPECT_EQ(snap, expected);
}

// In the graphics modes the printed glyph is in the pixels, in the cell's colours.
TEST(ScreenText, GraphicsModesDrawTheFontGlyphIntoThePixels) {
    struct Mode {
        ScreenMode mode;
        int cellHeight;
        int background;
        int foregroundPixel;
        int backgroundPixel;
    };
    // The last two values are what pixel returns for set and unset glyph bits. With 640 by 200 any
    // colour but 0 reads back as 1, so foreground 14 is expected as 1.
    for (const Mode m : {Mode{ScreenMode::GRAPHICS_640X350, 14, 1, 14, 1},
                         Mode{ScreenMode::GRAPHICS_640X200, 8, 0, 1, 0}}) {
        Screen screen;
        screen.setMode(m.mode);
        // Row 2 starts at pixel row 14 or 8, so the box lies under the upper part of the taller
        // cells and under the whole of the shorter ones. Unset glyph bits must overwrite it too.
        screen.filledBox(0, 0, 639, 20, 5);  // graphics under the text are replaced
        screen.setColour(14, m.background);
        screen.locate(2, 3);
        screen.print("A\x10");
        EXPECT_EQ(screen.cellHeight(), m.cellHeight);
        const Font& font = consoleFont(m.cellHeight);
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t character = i == 0 ? 'A' : 0x10;
            // Column 3 starts at pixel (3 - 1) * 8 = 16 and the second character at 24. Row 2
            // starts one cell height down.
            const int left = (3 + i - 1) * 8;
            const int top = m.cellHeight;
            for (int y = 0; y < m.cellHeight; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // The highest bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x
                    // = 7 tests 0x01.
                    const bool on = font.glyphs[character][y] & (0x80 >> x);
                    EXPECT_EQ(screen.pixel(left + x, top + y),
                              on ? m.foregroundPixel : m.backgroundPixel)
                        << "char " << int(character) << " at " << x << "," << y;
                }
            }
        }
        // x = 0 belongs to column 1, where nothing was printed, so the box is still there. This
        // shows that printing replaces only its own cells.
        EXPECT_EQ(screen.pixel(0, m.cellHeight), m.mode == ScreenMode::GRAPHICS_640X200 ? 1 : 5);
    }
}

// A screen left in colour 7 on 1 switches to the two-colour graph: black paper, white text.
TEST(ScreenText, TheTwoColourModeKeepsABlackBackground) {
    Screen screen;
    screen.setColour(7, 1);
    // Every colour but 0 is white in this mode, so a background of 1 carried over from text mode
    // would turn the whole screen white.
    screen.setMode(ScreenMode::GRAPHICS_640X200);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(screen.pixel(0, 0), 0);
    EXPECT_EQ(screen.pixel(639, 199), 0);
    // Asking for background 1 again inside the mode must not bring it back, neither through clear
    // nor through a printed cell.
    screen.setColour(7, 1);
    screen.clear();
    EXPECT_EQ(screen.pixel(320, 100), 0);
    screen.locate(1, 1);
    screen.print("A");
    EXPECT_EQ(screen.cell(1, 1).background, 0);
    EXPECT_EQ(screen.pixel(0, 7), 0);  // the glyph's empty bottom row stays black
}

TEST(ScreenText, GraphicsBackgroundAbove15SetsTheBackgroundPaletteEntry) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    screen.setColour(14, 49);
    EXPECT_EQ(screen.paletteEntry(0), 49);
    EXPECT_EQ(screen.background(), 0);
    // 49 is binary 110001. The lowest bit gives blue AA, and the top two bits give red and green
    // 55 each, hence 0x5555AA.
    EXPECT_EQ(egaColourRgb(screen.paletteEntry(0)), 0x5555AAu);
    screen.setMode(ScreenMode::GRAPHICS_640X350);  // a mode switch restores the palette
    EXPECT_EQ(screen.paletteEntry(0), 0);
    // The default palette is not simply each entry's own number: entry 6 holds 20, the EGA brown.
    EXPECT_EQ(screen.paletteEntry(6), 20);
}

TEST(ScreenText, GraphicsScrollMovesThePixelsUpByOneCell) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    screen.setPoint(5, 20, 12);  // second cell row
    screen.locate(25, 1);
    screen.newLine();
    // A cell is 14 pixels high in this mode, so a scroll by one row takes y = 20 to 20 - 14 = 6.
    EXPECT_EQ(screen.pixel(5, 6), 12);
    EXPECT_EQ(screen.pixel(5, 20), 0);
}

}  // namespace
}  // namespace trelvik
