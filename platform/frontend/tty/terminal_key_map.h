// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Terminal input as PC key events. A terminal cannot tell the lock states: every key carries
// Num Lock on, so the Ctrl+R and Ctrl+T traps (which need a lock on) work from a terminal.

#include <chrono>
#include <vector>

#include "platform/input/keyboard.h"

namespace trelvik {

// One burst of wgetch() results (bytes and ncurses key codes that came together, mouse and
// resize codes left out). Esc followed by a letter in the same burst is Alt+letter; a byte
// with the high bit set that is not UTF-8 is the meta form of Alt; UTF-8 characters become
// their code page 437 byte.
std::vector<KeyEvent> keyEventsForTerminalInput(const std::vector<int>& codes);

// Esc then X typed one after the other, as people type it, is Alt+X too: an Esc that ends a
// burst is held for up to ESCAPE_PAIR_WINDOW. An X (either case) in that time makes Alt+X of
// the two; any other input lets the Esc go first, and the end of the window lets it go alone,
// so the screens that read Esc still get it.
class TerminalInput {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration ESCAPE_PAIR_WINDOW = std::chrono::seconds(1);

    // One burst at time now (empty when a poll found no input): the events to queue now.
    std::vector<KeyEvent> take(const std::vector<int>& codes, Clock::time_point now);
    bool holdingEscape() const { return escapeHeld_; }
    // When a held Esc goes alone (the end of its window); only while holdingEscape().
    Clock::time_point escapeReleaseAt() const { return escapeAt_ + ESCAPE_PAIR_WINDOW; }

  private:
    bool escapeHeld_ = false;
    Clock::time_point escapeAt_{};
};

}  // namespace trelvik
