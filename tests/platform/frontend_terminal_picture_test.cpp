// SPDX-License-Identifier: GPL-3.0-or-later
// The Screen as terminal cells: text cell for cell, graphics reduced to quadrant blocks with
// the text over the picture kept readable.
#if __has_include(<ncurses.h>)

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/screen.h"
#include "platform/frontend/tty/terminal_picture.h"

namespace trelvik {
namespace {

const TerminalCell& at(const TerminalPicture& picture, int row, int column) {
    return picture[(row - 1) * Screen::COLUMNS + (column - 1)];
}

TEST(TerminalPicture, TextCellsKeepCharactersColoursAndBlink) {
    Screen screen;
    screen.setColour(14, 1);
    screen.locate(1, 1);
    screen.print("A\xc4\xdb");
    screen.setColour(16 + 12, 0);
    screen.print("\x18");
    const TerminalPicture picture = terminalPicture(screen);
    EXPECT_EQ(at(picture, 1, 1).glyph, U'A');
    EXPECT_EQ(at(picture, 1, 2).glyph, U'\u2500');
    EXPECT_EQ(at(picture, 1, 3).glyph, U'\u2588');
    EXPECT_EQ(at(picture, 1, 1).foreground, 14);
    EXPECT_EQ(at(picture, 1, 1).background, 1);
    EXPECT_FALSE(at(picture, 1, 1).blink);
    EXPECT_EQ(at(picture, 1, 4).glyph, U'\u2191');
    EXPECT_EQ(at(picture, 1, 4).foreground, 12);
    EXPECT_TRUE(at(picture, 1, 4).blink);
}

TEST(TerminalPicture, GraphicsBecomeQuadrantBlocks) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    // Cell (row 2, column 2) covers x 8..15, y 14..27: its upper half red on blue.
    screen.filledBox(0, 0, 639, 349, 1);
    screen.filledBox(8, 14, 15, 20, 4);
    // Cell (2, 4): a one-pixel line through its lower right quadrant only.
    screen.line(28, 25, 31, 25, 14);
    // Cell (2, 6): its left half green.
    screen.filledBox(40, 14, 43, 27, 2);
    // Cell (3, 3): wholly yellow.
    screen.filledBox(16, 28, 23, 41, 14);
    const TerminalPicture picture = terminalPicture(screen);
    const struct {
        int row;
        int column;
        char32_t glyph;
        int foreground;
        int background;
    } cases[] = {
        {2, 2, U'\u2580', 4, 1},   // upper half
        {2, 4, U'\u2597', 14, 1},  // lower right quadrant: a thin line stays visible
        {2, 6, U'\u258C', 2, 1},   // left half
        {3, 3, U' ', 14, 14},      // one colour: a blank in it
        {10, 40, U' ', 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(at(picture, c.row, c.column).glyph, c.glyph);
        EXPECT_EQ(at(picture, c.row, c.column).background, c.background);
        if (c.glyph != U' ') {
            EXPECT_EQ(at(picture, c.row, c.column).foreground, c.foreground);
        }
    }
}

TEST(TerminalPicture, TextOverGraphicsStaysReadable) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    screen.filledBox(0, 0, 639, 349, 2);
    screen.setColour(15, 0);
    screen.locate(5, 10);
    screen.print("QSO");
    const TerminalPicture picture = terminalPicture(screen);
    EXPECT_EQ(at(picture, 5, 10).glyph, U'Q');
    EXPECT_EQ(at(picture, 5, 12).glyph, U'O');
    EXPECT_EQ(at(picture, 5, 10).foreground, 15);
    EXPECT_EQ(at(picture, 5, 10).background, 0);
    // A line drawn later through the text leaves the characters readable.
    screen.line(0, 5 * 14 - 7, 639, 5 * 14 - 7, 14);
    EXPECT_EQ(at(terminalPicture(screen), 5, 11).glyph, U'S');
}

TEST(TerminalPicture, PrintedBlanksHideTheLineUnderThemLikeLetters) {
    // A frame line along the bottom pixel row of row 24, as the operating screen draws it,
    // then the line drawn again after a message was printed over it.
    const int bottomOfRow24 = 24 * 14 - 1;
    struct Case {
        const char* name;
        const char* printed;  // at row 24, column 2; nullptr: nothing
        bool clearedAfter;
        int column;
        char32_t glyph;
    };
    const Case cases[] = {
        {"nothing printed: the line shows", nullptr, false, 3, U'\u2584'},
        {"a letter hides it", "A B", false, 2, U'A'},
        {"so does a printed blank", "A B", false, 3, U' '},
        {"a blank at the end of the text", "A  ", false, 4, U' '},
        {"beside the text the line shows", "A B", false, 5, U'\u2584'},
        {"cleared again: the line shows", "A B", true, 3, U'\u2584'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.setMode(ScreenMode::GRAPHICS_640X350);
        screen.setColour(12, 0);
        if (c.printed != nullptr) {
            screen.locate(24, 2);
            screen.print(c.printed);
        }
        if (c.clearedAfter) screen.clear();
        screen.line(0, bottomOfRow24, 639, bottomOfRow24, 7);
        const TerminalPicture picture = terminalPicture(screen);
        const TerminalCell& cell = at(picture, 24, c.column);
        EXPECT_EQ(cell.glyph, c.glyph);
        if (c.glyph == U' ') {
            EXPECT_EQ(cell.background, 0) << "the picture's colour behind it";
        }
    }
    // Lines through a printed blank, not along its edge, still show: the separators of the
    // key labels are drawn so.
    {
        Screen screen;
        screen.setMode(ScreenMode::GRAPHICS_640X350);
        screen.locate(21, 2);
        screen.print("CALLS CALLS");
        screen.line(50, 260, 50, 310, 7);  // through column 7, a blank of the labels
        const TerminalPicture picture = terminalPicture(screen);
        EXPECT_EQ(at(picture, 21, 7).glyph, U'\u258C');
        EXPECT_EQ(at(picture, 21, 7).foreground, 7);
    }
    // A scrolled screen takes the cells' text with it.
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    screen.locate(25, 1);
    screen.print("X ");
    screen.newLine();
    screen.line(0, 24 * 14 - 1, 639, 24 * 14 - 1, 7);
    screen.line(0, 25 * 14 - 1, 639, 25 * 14 - 1, 7);
    const TerminalPicture scrolled = terminalPicture(screen);
    EXPECT_EQ(at(scrolled, 24, 2).glyph, U' ');
    EXPECT_EQ(at(scrolled, 25, 2).glyph, U'\u2584');
}

TEST(TerminalPicture, PaletteChangesShowAsTheNearestTextColour) {
    Screen screen;
    screen.setMode(ScreenMode::GRAPHICS_640X350);
    screen.filledBox(0, 0, 639, 349, 3);
    screen.setPaletteEntry(3, 60);  // light red in EGA
    EXPECT_EQ(at(terminalPicture(screen), 1, 1).background, 12);
    for (int colour = 0; colour < 16; ++colour) {
        screen.resetPalette();
        EXPECT_EQ(nearestTextColour(screen.paletteEntry(colour)), colour);
    }
}

// The cache gives the same picture as making it whole, and names exactly the cells that
// changed: a fault in its comparisons leaves a stale cell on the terminal.
TEST(TerminalPicture, CacheMakesAgainOnlyWhatChanged) {
    struct Step {
        const char* what;
        void (*change)(Screen&);
        bool nothingChanges;
    };
    const Step steps[] = {
        {"graphics", [](Screen& s) { s.setMode(ScreenMode::GRAPHICS_640X350); }, false},
        {"background", [](Screen& s) { s.filledBox(0, 0, 639, 349, 1); }, false},
        {"text", [](Screen& s) { s.locate(1, 72), s.print("12:00:07"); }, false},
        {"same text again", [](Screen& s) { s.locate(1, 72), s.print("12:00:07"); }, true},
        {"a digit", [](Screen& s) { s.locate(1, 72), s.print("12:00:08"); }, false},
        {"bar", [](Screen& s) { s.filledBox(310, 240, 318, 249, 2); }, false},
        {"same bar", [](Screen& s) { s.filledBox(310, 240, 318, 249, 2); }, true},
        {"one pixel", [](Screen& s) { s.setPoint(100, 100, 4); }, false},
        {"a pixel on a cell's last column", [](Screen& s) { s.setPoint(639, 349, 14); }, false},
        {"line", [](Screen& s) { s.line(0, 13, 639, 13, 7); }, false},
        {"printed blank over the line", [](Screen& s) { s.locate(1, 3), s.print("  "); }, false},
        {"palette", [](Screen& s) { s.setPaletteEntry(1, 60); }, false},
        {"colour only", [](Screen& s) { s.setColour(3, 0); }, true},
        {"scroll", [](Screen& s) { s.locate(25, 1), s.print("X"), s.newLine(); }, false},
        {"text mode", [](Screen& s) { s.setMode(ScreenMode::TEXT_80X25); }, false},
        {"blinking", [](Screen& s) { s.setColour(16 + 4, 0), s.locate(5, 5), s.print("B"); },
         false},
        {"no blink", [](Screen& s) { s.setColour(4, 0), s.locate(5, 5), s.print("B"); }, false},
        {"two colours", [](Screen& s) { s.setMode(ScreenMode::GRAPHICS_640X200); }, false},
        {"circle", [](Screen& s) { s.circle(320, 100, 40, 1); }, false},
    };
    Screen screen;
    TerminalPictureCache cache;
    TerminalPicture before = terminalPicture(screen);
    EXPECT_EQ(cache.update(screen).size(), static_cast<std::size_t>(Screen::ROWS * Screen::COLUMNS))
        << "the first update makes every cell";
    for (const Step& step : steps) {
        step.change(screen);
        EXPECT_EQ(cache.isOf(screen), step.nothingChanges) << step.what;
        const std::vector<int> changed = cache.update(screen);
        EXPECT_TRUE(cache.isOf(screen)) << step.what;
        const TerminalPicture whole = terminalPicture(screen);
        std::vector<int> expected;
        for (int index = 0; index < Screen::ROWS * Screen::COLUMNS; ++index) {
            if (whole[index] != before[index]) expected.push_back(index);
            EXPECT_EQ(cache.picture()[index], whole[index]) << step.what << ", cell " << index;
        }
        EXPECT_EQ(changed, expected) << step.what;
        if (step.nothingChanges) {
            EXPECT_TRUE(changed.empty()) << step.what;
        }
        before = whole;
    }
}

}  // namespace
}  // namespace trelvik

#endif
