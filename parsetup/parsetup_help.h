// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The help box of the setup program (F1): one or two lines about the selected item in a
// double-line frame over the banner, until any key.

#include <string>
#include <string_view>

#include "parsetup/parsetup_console.h"

namespace trelvik {

struct SetupHelpText {
    int item = 0;
    std::string_view firstLine;   // at row 2, column 3
    std::string_view secondLine;  // at row 3, secondColumn; empty for none
    int secondColumn = 3;
};

const SetupHelpText& setupHelpText(int item);
// The help box until a key; gives back the key that closed it.
std::string showHelpBox(SetupConsole& console, int item);

}  // namespace trelvik
