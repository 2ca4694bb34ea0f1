// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/display/screen.h"

#include <algorithm>

#include "platform/display/font.h"

namespace trelvik {

namespace {

// Attribute to EGA colour after a mode switch: the 16 CGA colours, brown as 20.
constexpr std::array<int, 16> DEFAULT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

// resetPalette() and clear() each count version_ up, so it is set back to 0 after them.
Screen::Screen() {
    resetPalette();
    clear();
    version_ = 0;
}

// The order matters: the sizes and the palette depend on mode_, and clear() fills pixels_, which
// must have its new size by then. In text mode the pixel plane is empty. The foreground colour
// carries over from the old mode.
void Screen::setMode(ScreenMode mode) {
    mode_ = mode;
    pixels_.assign(isGraphics() ? static_cast<std::size_t>(pixelWidth()) * pixelHeight() : 0, 0);
    drawColour_ = 15;
    drawScale_ = 4;
    drawAngle_ = 0;
    // The two-colour mode has no background colour: it is always black there.
    if (mode_ == ScreenMode::GRAPHICS_640X200) background_ = 0;
    resetPalette();
    clear();
}

int Screen::pixelWidth() const {
    return 640;
}

int Screen::pixelHeight() const {
    return mode_ == ScreenMode::GRAPHICS_640X200 ? 200 : 350;
}

// 25 rows of this height fill pixelHeight() exactly: 25 * 8 = 200 and 25 * 14 = 350.
// drawCellPixels() relies on it to stay within pixels_.
int Screen::cellHeight() const {
    return mode_ == ScreenMode::GRAPHICS_640X200 ? 8 : 14;
}

// Blanks with the colours set at present, so a background chosen before clearing fills the whole
// screen.
void Screen::clear() {
    cells_.fill(
        Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(plotColour(background_)));
    cursorRow_ = 1;
    cursorColumn_ = 1;
    wrapPending_ = false;
    resetPen();
    ++version_;
}

// Both positions go to the middle: 320, 175 in the 350-line modes and 320, 100 in the 200-line
// one.
void Screen::resetPen() {
    penX_ = pixelWidth() / 2;
    penY_ = pixelHeight() / 2;
    drawX_ = penX_;
    drawY_ = penY_;
}

void Screen::setColour(int foreground, int background) {
    // Five bits are kept: the colour and, as 16, blinking.
    foreground_ = foreground & 31;
    // Here a background above 15 is an EGA colour for palette entry 0. With 17, entry 0 becomes 17
    // and background_ 0, which also recolours everything already drawn in colour 0.
    if (mode_ == ScreenMode::GRAPHICS_640X350 && background > 15) {
        palette_[0] = background & 63;
        background_ = 0;
    } else if (mode_ == ScreenMode::GRAPHICS_640X200) {
        background_ = 0;
    } else {
        background_ = background & 15;
    }
    ++version_;
}

void Screen::locate(int row, int column) {
    cursorRow_ = std::clamp(row, 1, ROWS);
    cursorColumn_ = std::clamp(column, 1, COLUMNS);
    // Otherwise the next character would first move to a new line and miss the cell asked for.
    wrapPending_ = false;
    ++version_;
}

void Screen::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    ++version_;
}

void Screen::print(std::string_view text) {
    // Each byte is put as a glyph, 10 and 13 included; line ends have to come through newLine().
    for (char c : text) putCell(static_cast<std::uint8_t>(c));
    ++version_;
}

// Wrapping waits for the next character. After 80 characters from column 1 of row 3 the cursor
// stays at column 80, and the 81st goes to row 4, column 1. So filling the last cell of row 25
// does not scroll yet.
void Screen::putCell(std::uint8_t character) {
    if (wrapPending_) newLine();
    Cell& target = cells_[(cursorRow_ - 1) * COLUMNS + (cursorColumn_ - 1)];
    target = Cell{character, static_cast<std::uint8_t>(foreground_),
                  static_cast<std::uint8_t>(background_), true};
    // Comes after the cell is stored, because drawCellPixels() reads it back from there.
    if (isGraphics()) drawCellPixels(cursorRow_, cursorColumn_);
    if (cursorColumn_ == COLUMNS) {
        wrapPending_ = true;
    } else {
        ++cursorColumn_;
    }
}

void Screen::newLine() {
    // A line end right after a full row uses up the waiting wrap, so the cursor moves down one row
    // and not two.
    wrapPending_ = false;
    cursorColumn_ = 1;
    if (cursorRow_ == ROWS) {
        scrollUp();
    } else {
        ++cursorRow_;
    }
    ++version_;
}

void Screen::scrollUp() {
    // The target lies before the source, so copying forwards is right although the two overlap.
    std::copy(cells_.begin() + COLUMNS, cells_.end(), cells_.begin());
    std::fill(
        cells_.end() - COLUMNS, cells_.end(),
        Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)});
    if (isGraphics()) {
        // One text row of pixels, 14 * 640 = 8960 in the 350-line mode. Plotted figures move up
        // together with the text.
        const std::size_t band = static_cast<std::size_t>(cellHeight()) * pixelWidth();
        std::copy(pixels_.begin() + band, pixels_.end(), pixels_.begin());
        std::fill(pixels_.end() - band, pixels_.end(),
                  static_cast<std::uint8_t>(plotColour(background_)));
    }
}

void Screen::drawCellPixels(int row, int column) {
    const Cell& c = cell(row, column);
    const Font& font = consoleFont(cellHeight());
    // The blinking bit is dropped, as the pixel plane holds just colours. The background is
    // painted too, covering what was plotted under the cell.
    const int foreground = plotColour(c.foreground & 15);
    const int background = plotColour(c.background);
    const int left = (column - 1) * 8;
    const int top = (row - 1) * font.height;
    for (int y = 0; y < font.height; ++y) {
        const std::uint8_t bits = font.glyphs[c.character][y];
        std::uint8_t* out = &pixels_[static_cast<std::size_t>(top + y) * pixelWidth() + left];
        for (int x = 0; x < 8; ++x) {
            out[x] = static_cast<std::uint8_t>((bits & (0x80 >> x)) ? foreground : background);
        }
    }
}

// A position outside the grid gives the nearest edge cell. The reference shows later changes to
// that cell.
const Cell& Screen::cell(int row, int column) const {
    row = std::clamp(row, 1, ROWS);
    column = std::clamp(column, 1, COLUMNS);
    return cells_[(row - 1) * COLUMNS + (column - 1)];
}

// In the two-colour mode any colour but 0 plots as 1.
int Screen::plotColour(int colour) const {
    if (mode_ == ScreenMode::GRAPHICS_640X200) return colour != 0 ? 1 : 0;
    return colour & 15;
}

int Screen::pixel(int x, int y) const {
    if (!isGraphics() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return -1;
    return pixels_[static_cast<std::size_t>(y) * pixelWidth() + x];
}

// Points outside the picture are dropped. version_ is left to the caller, as setPoint() shows.
void Screen::putPixel(int x, int y, int colour) {
    if (!isGraphics() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return;
    pixels_[static_cast<std::size_t>(y) * pixelWidth() + x] =
        static_cast<std::uint8_t>(plotColour(colour));
}

void Screen::setPoint(int x, int y, int colour) {
    putPixel(x, y, colour);
    // The pen goes there even when the point is outside and nothing was plotted.
    penX_ = x;
    penY_ = y;
    ++version_;
}

void Screen::resetPalette() {
    palette_ = DEFAULT_PALETTE;
    if (mode_ == ScreenMode::GRAPHICS_640X200) {
        // The 15 entries above 0 become white, so text shows whatever its colour.
        palette_.fill(63);
        palette_[0] = 0;
    }
    ++version_;
}

void Screen::setPaletteEntry(int index, int egaColour) {
    if (index < 0 || index > 15) return;
    palette_[index] = egaColour & 63;
    ++version_;
}

// Leaves version_ out, so a screen printed again with the same text compares equal. Where a hidden
// cursor stands does not count either.
bool Screen::looksLike(const Screen& other) const {
    return mode_ == other.mode_ && palette_ == other.palette_ &&
           cursorVisible_ == other.cursorVisible_ &&
           (!cursorVisible_ ||
            (cursorRow_ == other.cursorRow_ && cursorColumn_ == other.cursorColumn_)) &&
           cells_ == other.cells_ && pixels_ == other.pixels_;
}

int Screen::paletteEntry(int index) const {
    if (index < 0 || index > 15) return 0;
    return palette_[index];
}

}  // namespace trelvik
