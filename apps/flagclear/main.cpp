// SPDX-License-Identifier: GPL-3.0-or-later
// flagclear: sets the low-memory flag byte to 0 and ends. Arguments are not read, nothing is
// printed on standard output, and the exit code is 0 whatever happened. Something planted
// under the flag's name that is no plain file is refused with a line on standard error, so a
// flag left set is not a silent surprise.

#include <iostream>
#include <string>

#include "apps/flagclear/flag_clear.h"

int main() {
    std::string refusal;
    if (!trelvik::clearMemoryFlag(&refusal) && !refusal.empty()) {
        std::cerr << "flagclear: " << trelvik::memoryFlagPath().string() << " is " << refusal
                  << ", not a plain file: the flag is not cleared\n";
    }
    return 0;
}
