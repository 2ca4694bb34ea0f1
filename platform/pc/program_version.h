// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The version and licence every program states: one version for the whole build (CMake's
// project version), so the programs, their man pages and the package agree.

#include <string>

namespace trelvik {

// "4.4"
std::string programVersion();
// What PROGRAM --version prints: its name and version, then the licence.
std::string versionText(const std::string& program);
// The --version line of a --help text, its description starting at column indent.
std::string versionOptionHelp(int indent);

}  // namespace trelvik
