// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's own help texts ("README43", "MOREON43"), shown a screen at a time on the text
// screen: arrows and PgUp/PgDn move, Home/End jump, Esc returns.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trelvik {

class Console;

// Where a help text is found: the station folder first, then the data folder beside the
// program's build ("../data" from the binary, as the repository lays it out).
std::filesystem::path helpTextPath(std::string_view name);

// The lines of a text as shown: tabs expanded, long lines folded at 80 columns, line ends
// (CR LF or LF) removed.
std::vector<std::string> pagerLines(std::string_view text);

// Shows the named help text until Esc. A missing text is said so on the screen.
void showHelpText(Console& console, std::string_view name);

}  // namespace trelvik
