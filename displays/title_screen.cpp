// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/menu_graphics.h"
#include "displays/star_field.h"
#include "ui/console.h"

namespace trelvik {

// Sets the graphics mode first, so that the stars land on the graphic screen.
void drawTitleScreen(Console& console) {
    console.setGraphicsMode();
    drawStarField(console);
}

}  // namespace trelvik
