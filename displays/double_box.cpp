// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/double_box.h"

#include <string>

#include "ui/console.h"

namespace trelvik {

namespace {

// Draws a double-line frame with the box characters of code page 437, corners first, then edges.
// The codes lie above 127, hence the casts to char.
constexpr char TOP_LEFT = static_cast<char>(201);
constexpr char TOP_RIGHT = static_cast<char>(187);
constexpr char BOTTOM_LEFT = static_cast<char>(200);
constexpr char BOTTOM_RIGHT = static_cast<char>(188);
constexpr char HORIZONTAL = static_cast<char>(205);
constexpr char VERTICAL = static_cast<char>(186);

}  // namespace

// height and width are distances between corners, so the frame covers one row and one column more:
// 2 and 3 give 3 rows by 4 columns.
void drawDoubleBox(Console& console, int row, int column, int height, int width) {
    auto put = [&](int r, int c, std::string text) { console.printAt(r, c, text); };
    put(row, column, std::string(1, TOP_LEFT));
    put(row, column + width, std::string(1, TOP_RIGHT));
    put(row + height, column, std::string(1, BOTTOM_LEFT));
    put(row + height, column + width, std::string(1, BOTTOM_RIGHT));
    // A width of 0 would make width - 1 negative, and so a huge string length.
    if (width > 1) {
        std::string edge(static_cast<std::size_t>(width - 1), HORIZONTAL);
        put(row, column + 1, edge);
        put(row + height, column + 1, edge);
    }
    for (int r = row + 1; r <= row + height - 1; ++r) {
        put(r, column, std::string(1, VERTICAL));
        put(r, column + width, std::string(1, VERTICAL));
    }
}

}  // namespace trelvik
