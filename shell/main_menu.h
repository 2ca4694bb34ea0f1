// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main menu: keys and mouse clicks lead to the working areas, the log editor, the help
// texts and the end of the run.

#include "shell/program_hooks.h"

namespace trelvik {

enum class MenuHit { NONE, LOG, PEAK, GRADIENT, TERMINAL, SKEDS, README, MOREON, EXIT };

// What a left click at a text cell of the menu stands for.
MenuHit menuHitAt(int row, int column);

// Loops until an item is chosen; leaves only by restart or end (exceptions).
[[noreturn]] void mainMenu(ShellContext& shell, const MenuActions& actions);

}  // namespace trelvik
