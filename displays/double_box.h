// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The double-line frame of the text windows, in the current colours; nothing inside is touched.

namespace trelvik {

class Console;

void drawDoubleBox(Console& console, int row, int column, int height, int width);

}  // namespace trelvik
