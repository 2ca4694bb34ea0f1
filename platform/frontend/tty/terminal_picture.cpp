// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/tty/terminal_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/display/render.h"

namespace trelvik {

namespace {

// The default palette: the EGA colours of the 16 text colours.
constexpr std::array<int, 16> DEFAULT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};

// Quadrant characters by mask: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr std::array<char32_t, 16> QUADRANTS = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

bool blank(std::uint8_t character) {
    return character == ' ' || character == 0 || character == 255;
}

// One cell of a graphics screen as a quadrant block: the cell's most common colour is the
// background; a quadrant with any pixel of another colour is set, so thin lines stay visible.
// Without its edges (the top and bottom pixel rows) for a cell where a blank was printed: a
// frame line drawn along a row of text is hidden by the blanks of the text as by its letters,
// while lines through the cell still show.
TerminalCell blockCell(const Screen& screen, const std::array<int, 16>& colours, int row,
                       int column, bool withoutEdges = false) {
    const int cellHeight = screen.cellHeight();
    const int x0 = (column - 1) * 8;
    const int y0 = (row - 1) * cellHeight;
    std::array<int, 16> cellCount{};
    std::array<std::array<int, 16>, 4> quadrantCount{};
    std::array<int, 4> quadrantPixels{};
    const int first = withoutEdges ? 1 : 0;
    const int last = withoutEdges ? cellHeight - 2 : cellHeight - 1;
    for (int dy = first; dy <= last; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            const int colour = colours[screen.pixel(x0 + dx, y0 + dy) & 15];
            const int quadrant = (dx < 4 ? 0 : 1) + (dy < (cellHeight + 1) / 2 ? 0 : 2);
            ++cellCount[colour];
            ++quadrantCount[quadrant][colour];
            ++quadrantPixels[quadrant];
        }
    }
    TerminalCell cell;
    cell.background =
        static_cast<int>(std::max_element(cellCount.begin(), cellCount.end()) - cellCount.begin());
    // The foreground: the most common colour that is not the background.
    int foreground = -1;
    for (int colour = 0; colour < 16; ++colour) {
        if (colour == cell.background || cellCount[colour] == 0) continue;
        if (foreground < 0 || cellCount[colour] > cellCount[foreground]) foreground = colour;
    }
    if (foreground < 0) {
        cell.foreground = cell.background;
        return cell;
    }
    int mask = 0;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        if (quadrantCount[quadrant][cell.background] < quadrantPixels[quadrant]) {
            mask |= 1 << quadrant;
        }
    }
    cell.glyph = QUADRANTS[mask];
    cell.foreground = foreground;
    return cell;
}

}  // namespace

int nearestTextColour(int egaColour) {
    const std::uint32_t rgb = egaColourRgb(egaColour);
    int best = 0;
    long bestDistance = -1;
    for (int colour = 0; colour < 16; ++colour) {
        const std::uint32_t other = egaColourRgb(DEFAULT_PALETTE[colour]);
        long distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const long d = static_cast<long>((rgb >> shift) & 0xFF) -
                           static_cast<long>((other >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = colour;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

std::array<int, 16> textColours(const Screen& screen) {
    std::array<int, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = nearestTextColour(screen.paletteEntry(i));
    return colours;
}

// One terminal cell; rows and columns from 1.
TerminalCell terminalCell(const Screen& screen, const std::array<int, 16>& colours, int row,
                          int column) {
    const Cell& source = screen.cell(row, column);
    if (screen.isGraphics() && blank(source.character)) {
        return blockCell(screen, colours, row, column, source.printed);
    }
    TerminalCell cell;
    cell.glyph = cp437ToUnicode(source.character);
    cell.foreground = colours[source.foreground & 15];
    cell.background = colours[source.background & 15];
    if (screen.isGraphics()) {
        // Text over a picture: behind it the picture's own colour, as on the screen.
        const int under = blockCell(screen, colours, row, column).background;
        if (under != cell.foreground) cell.background = under;
    } else {
        cell.blink = source.foreground >= 16;
    }
    return cell;
}

}  // namespace

TerminalPicture terminalPicture(const Screen& screen) {
    const std::array<int, 16> colours = textColours(screen);
    TerminalPicture picture{};
    for (int row = 1; row <= Screen::ROWS; ++row) {
        for (int column = 1; column <= Screen::COLUMNS; ++column) {
            picture[(row - 1) * Screen::COLUMNS + (column - 1)] =
                terminalCell(screen, colours, row, column);
        }
    }
    return picture;
}

const std::vector<int>& TerminalPictureCache::update(const Screen& screen) {
    changed_.clear();
    bool all = !valid_ || screen.mode() != last_.mode();
    for (int i = 0; i < 16 && !all; ++i) all = screen.paletteEntry(i) != last_.paletteEntry(i);
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    const std::vector<std::uint8_t>& lastPixels = last_.pixels();
    const int cellHeight = screen.cellHeight();
    const std::size_t width = static_cast<std::size_t>(screen.pixelWidth());
    const std::size_t band = width * static_cast<std::size_t>(cellHeight);
    const std::array<int, 16> colours = textColours(screen);
    for (int row = 0; row < Screen::ROWS; ++row) {
        // A band of pixels that did not change spares comparing its cells one by one.
        const std::size_t bandStart = static_cast<std::size_t>(row) * band;
        const bool bandChanged = all || (pixels.size() >= bandStart + band &&
                                         std::memcmp(pixels.data() + bandStart,
                                                     lastPixels.data() + bandStart, band) != 0);
        for (int column = 0; column < Screen::COLUMNS; ++column) {
            const int index = row * Screen::COLUMNS + column;
            bool dirty = all || screen.cell(row + 1, column + 1) != last_.cell(row + 1, column + 1);
            if (!dirty && bandChanged) {
                for (int y = 0; y < cellHeight && !dirty; ++y) {
                    const std::size_t at = bandStart + static_cast<std::size_t>(y) * width +
                                           static_cast<std::size_t>(column) * 8;
                    dirty = std::memcmp(pixels.data() + at, lastPixels.data() + at, 8) != 0;
                }
            }
            if (!dirty) continue;
            const TerminalCell cell = terminalCell(screen, colours, row + 1, column + 1);
            if (!valid_ || cell != picture_[index]) {
                picture_[index] = cell;
                changed_.push_back(index);
            }
        }
    }
    last_ = screen;
    valid_ = true;
    return changed_;
}

}  // namespace trelvik
