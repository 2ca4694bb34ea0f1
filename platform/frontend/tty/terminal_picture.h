// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Screen as terminal cells: text screens cell for cell; graphics screens reduced to
// quadrant block characters, one terminal cell per text cell, with the text printed over the
// picture shown as text so it stays readable. Colours are the 16 PC text colours, the palette
// applied (the nearest of the 16 to each palette entry).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/screen.h"

namespace trelvik {

struct TerminalCell {
    char32_t glyph = U' ';
    int foreground = 7;  // 0..15
    int background = 0;  // 0..15
    bool blink = false;
    bool operator==(const TerminalCell&) const = default;
};

using TerminalPicture = std::array<TerminalCell, Screen::ROWS * Screen::COLUMNS>;

TerminalPicture terminalPicture(const Screen& screen);

// The terminal picture kept from one update to the next, so a screen that changed in a few
// places costs a few cells: a cell is made again only when its text cell or its pixels
// changed, all of them when the mode or the palette did.
class TerminalPictureCache {
  public:
    // Brings picture() up to screen; gives the cells (row * 80 + column, from 0) whose terminal
    // cell changed.
    const std::vector<int>& update(const Screen& screen);
    const TerminalPicture& picture() const { return picture_; }
    // Whether the last update() was of a screen that looks like this one, its cursor included
    // (update() would change nothing, nor would the cursor move).
    bool isOf(const Screen& screen) const { return valid_ && last_.looksLike(screen); }

  private:
    TerminalPicture picture_{};
    bool valid_ = false;
    Screen last_;  // the screen of the last update()
    std::vector<int> changed_;
};

// The nearest of the 16 default colours to an EGA palette colour.
int nearestTextColour(int egaColour);

}  // namespace trelvik
