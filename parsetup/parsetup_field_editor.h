// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The setup program's own one-line field editor: any character with code 32 to 175, overwrite
// typing, cursor keys, Delete and Backspace; Enter ends the field, and so does the cursor
// reaching the end column, so a field takes at most endColumn - firstColumn characters.

#include <string>

#include "parsetup/parsetup_console.h"

namespace trelvik {

// Edits an empty field at row from firstColumn; returns the text typed.
std::string editSetupField(SetupConsole& console, int row, int firstColumn, int endColumn);

}  // namespace trelvik
