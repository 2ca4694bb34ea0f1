// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu's "L": the operating system's text editor on the QSO log "ms-log.txt".

#include <string>
#include <vector>

namespace trelvik {

class Pc;

// The editors to try, in order: the user's VISUAL, then EDITOR (each split at blanks into a
// program and its own arguments), then nano, then vi.
std::vector<std::vector<std::string>> editorCandidates();

// Runs the first editor that starts, with the log file as its own argument, the front end
// suspended around it; a window front end has a terminal emulator host it. Returns the
// editor's exit status, or -1 when none could be started.
int runLogEditor(Pc& pc);

}  // namespace trelvik
