#pragma once
// Terminal input as PC key events. A terminal cannot tell the lock states: every key carries
// Num Lock on, so the Ctrl+R and Ctrl+T traps (which need a lock on) work from a terminal.

#include <vector>

#include "platform/keyboard.h"

namespace trelvik {

// One burst of wgetch() results (bytes and ncurses key codes that came together, mouse and
// resize codes left out). Esc followed by a letter in the same burst is Alt+letter; a byte
// with the high bit set that is not UTF-8 is the meta form of Alt; UTF-8 characters become
// their code page 437 byte.
std::vector<KeyEvent> keyEventsForTerminalInput(const std::vector<int>& codes);

}  // namespace trelvik
