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
    void clear();  // cells blank in the current colours, pixels to colour 0 (graphics)
    void setColour(int foreground, int background);
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    void locate(int row, int column);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    // Prints code-page-437 bytes at the cursor in the current colours; wraps at column 80 and
    // scrolls at row 25. In graphics modes the glyphs are drawn into the pixels as well.
    void print(std::string_view text);
    void newLine();
    const Cell& cell(int row, int column) const;
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    // Graphics; coordinates outside the plane are clipped. Colours are palette indices.
    int pixel(int x, int y) const;
    void setPoint(int x, int y, int colour);
    void line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = 0xFFFF);
    void box(int x1, int y1, int x2, int y2, int colour);
    void filledBox(int x1, int y1, int x2, int y2, int colour);
    // Angles in radians, 0..2*pi; a negative angle also draws the radius to that end.
    // aspect < 0 selects the mode's default (640x350: 350/640*4/3).
    void circle(int cx, int cy, int radius, int colour, double startRad = 0.0,
                double endRad = 6.283185307179586, double aspect = -1.0);
    void paint(int x, int y, int fillColour, int borderColour);
    void draw(std::string_view commands);  // turtle drawing language
    int lastX() const { return penX_; }
    int lastY() const { return penY_; }

    // Palette: 16 entries of the 64-colour EGA palette.
    void resetPalette();
    void setPaletteEntry(int index, int egaColour);
    int paletteEntry(int index) const;

    // Bumped by every change, so front ends redraw only when something changed.
    std::uint64_t version() const { return version_; }

private:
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
    int penX_ = 0;
    int penY_ = 0;
    int drawColour_ = 15;
    int drawScale_ = 4;
    int drawAngle_ = 0;
    std::uint64_t version_ = 0;
    friend class ScreenAccess;
};

}  // namespace trelvik
