// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PC display model: an 80x25 cell grid kept in every mode, plus a pixel plane of palette
// indices in the graphics modes. Front ends and snapshots only read it.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trelvik {

enum class ScreenMode { TEXT_80X25, GRAPHICS_640X350, GRAPHICS_640X200 };

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;   // 0..31, 16..31 blink
    std::uint8_t background = 0;   // 0..15
    // Text was printed here, a blank too; a cleared or scrolled-in cell has none. The terminal
    // front end shows a printed blank over a picture as part of the text.
    bool printed = false;
    bool operator==(const Cell&) const = default;
};

class Screen {
  public:
    static constexpr int ROWS = 25;
    static constexpr int COLUMNS = 80;

    Screen();

    void setMode(ScreenMode mode);  // clears the screen, resets the cursor
    ScreenMode mode() const { return mode_; }
    bool isGraphics() const { return mode_ != ScreenMode::TEXT_80X25; }
    int pixelWidth() const;   // 640 in every mode (text mode renders 8x14 cells)
    int pixelHeight() const;  // 350, 350, 200
    int cellHeight() const;   // 14 in text and 640x350, 8 in 640x200

    // Text. Rows and columns count from 1.
    // Cells blank in the current colours; in graphics modes the pixels take the background
    // colour. Cursor to 1,1, the last point to the centre of the screen.
    void clear();
    // Foreground 0..31 (16..31 blink in text mode), background 0..15. In the 640x350 mode a
    // background of 16..63 is an EGA palette colour: it becomes palette entry 0 and the
    // background is 0, as the PC's colour statement does there. The 640x200 mode has no
    // background colour: it stays 0 there, also across the switch into that mode.
    void setColour(int foreground, int background);
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    void locate(int row, int column);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    // Prints code-page-437 bytes at the cursor in the current colours; every byte is a glyph
    // (no control characters). Wraps at column 80 and scrolls at row 25; the wrap waits for
    // the next character, so filling column 80 of row 25 does not scroll. In graphics modes
    // the glyphs are drawn into the pixels as well (foreground over the cell's background).
    void print(std::string_view text);
    void newLine();  // column 1 of the next row, scrolling at row 25
    const Cell& cell(int row, int column) const;
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

    // Graphics; coordinates outside the plane are clipped. Colours are palette indices; in
    // 640x200 every colour but 0 draws white (1). Nothing is drawn in text mode.
    int pixel(int x, int y) const;  // -1 outside the plane (and in text mode)
    // The whole plane, row by row (empty in text mode): for front ends comparing frames.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    void setPoint(int x, int y, int colour);
    // Style: bit 15 is the first pixel from (x1,y1), the pattern repeats along the line and
    // starts again with every line. Each shape leaves the last point as the PC does: the end
    // of a line or box, the centre of a circle, the seed of a paint.
    void line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = 0xFFFF);
    void box(int x1, int y1, int x2, int y2, int colour);
    void filledBox(int x1, int y1, int x2, int y2, int colour);
    // Angles in radians, 0..2*pi, counter-clockwise from east; from start to end, through 0
    // when end < start; a negative angle also draws the radius to that end. aspect < 0
    // selects the mode's default (640x350: 350/640*4/3, 640x200: 200/640*4/3); below 1 the
    // radius is the horizontal one, above 1 the vertical one.
    void circle(int cx, int cy, int radius, int colour, double startRad = 0.0,
                double endRad = 6.283185307179586, double aspect = -1.0);
    double defaultAspect() const;
    // Flood fill of every pixel 4-connected to (x,y) that is not in the border colour.
    void paint(int x, int y, int fillColour, int borderColour);
    // Turtle drawing language (letters in either case, blanks ignored): U D L R E F G H n,
    // M x,y and M +-x,y, prefixes B (no drawing) and N (return), C n, S n (n/4 pixel per
    // unit), A n (n*90 degrees), TA n (degrees), P fill,border. Unknown letters are skipped.
    void draw(std::string_view commands);
    int lastX() const { return penX_; }
    int lastY() const { return penY_; }

    // Palette: 16 entries of the 64-colour EGA palette.
    void resetPalette();
    void setPaletteEntry(int index, int egaColour);
    int paletteEntry(int index) const;

    // Bumped by every change, so front ends redraw only when something changed.
    std::uint64_t version() const { return version_; }
    // Whether other shows the same picture: mode, cells, pixels, palette and cursor (a redraw
    // of what was there already changes the version only).
    bool looksLike(const Screen& other) const;

  private:
    int plotColour(int colour) const;
    void putPixel(int x, int y, int colour);  // clipped, no version bump
    void putCell(std::uint8_t character);
    void drawCellPixels(int row, int column);
    void scrollUp();
    void resetPen();
    void drawStroke(double dx, double dy, bool noDraw, bool returnAfter);

    // implementation state (see screen.cpp)
    ScreenMode mode_ = ScreenMode::TEXT_80X25;
    std::array<Cell, ROWS * COLUMNS> cells_{};
    std::vector<std::uint8_t> pixels_;
    std::array<int, 16> palette_{};
    int foreground_ = 7;
    int background_ = 0;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = false;
    bool wrapPending_ = false;  // column 80 was written; the next character wraps first
    int penX_ = 0;
    int penY_ = 0;
    int drawColour_ = 15;
    int drawScale_ = 4;
    int drawAngle_ = 0;  // degrees, counter-clockwise
    // Fractional pen of the drawing language, valid while it rounds to penX_, penY_.
    double drawX_ = 0.0;
    double drawY_ = 0.0;
    std::uint64_t version_ = 0;
    friend class ScreenAccess;
};

}  // namespace trelvik
