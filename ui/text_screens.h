// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The text forms of the title screen and the main menu (every display but "VGA").

namespace trelvik {

class Console;

void drawTextTitleScreen(Console& console);
void drawTextMainMenu(Console& console);

}  // namespace trelvik
