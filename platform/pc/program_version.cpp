// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/program_version.h"

namespace trelvik {

// TRELVIK_VERSION comes from the build, for this file alone: a new version rebuilds one file.
std::string programVersion() {
    return TRELVIK_VERSION;
}

std::string versionText(const std::string& program) {
    return program + " (Trelvik) " + programVersion() +
           "\n"
           "Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later),\n"
           "<https://www.gnu.org/licenses/gpl-3.0.html>. This is free software: you may change\n"
           "and share it. There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string versionOptionHelp(int indent) {
    const std::string name = "  --version";
    const std::size_t column = static_cast<std::size_t>(indent);
    const std::string gap = name.size() < column ? std::string(column - name.size(), ' ') : " ";
    return name + gap + "the version (" + programVersion() + ") and the licence\n";
}

}  // namespace trelvik
