#pragma once
// The Screen as terminal cells: text screens cell for cell; graphics screens reduced to
// quadrant block characters, one terminal cell per text cell, with the text printed over the
// picture shown as text so it stays readable. Colours are the 16 PC text colours, the palette
// applied (the nearest of the 16 to each palette entry).

#include <array>

#include "platform/screen.h"

namespace trelvik {

struct TerminalCell {
    char32_t glyph = U' ';
    int foreground = 7;  // 0..15
    int background = 0;  // 0..15
    bool blink = false;
};

using TerminalPicture = std::array<TerminalCell, Screen::ROWS * Screen::COLUMNS>;

TerminalPicture terminalPicture(const Screen& screen);

// The nearest of the 16 default colours to an EGA palette colour.
int nearestTextColour(int egaColour);

}  // namespace trelvik
