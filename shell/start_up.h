// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's start: tune, Morse table, machine class, mouse, the Alt+X traps, the station
// file, the title screen and the main menu.

#include "shell/program_hooks.h"

namespace trelvik {

inline constexpr const char* START_UP_TUNE = "ms T255 O2 L16 MN  G+ D+ L7 F";

// The whole start-up, then the main menu; leaves only by restart or end (exceptions).
void startProgram(ShellContext& shell);

// Clear, the title screen and the main menu in the form the station's display asks for. The
// first call of a run on a graphic display also plays the start-up animation.
void drawTitleAndMenu(ShellContext& shell);
// Whether the menu is in its graphic form (a "VGA" display that the front end can show).
bool graphicMenu(ShellContext& shell);

}  // namespace trelvik
