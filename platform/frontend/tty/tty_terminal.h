// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The terminal front end on ncurses: the Screen drawn as terminal cells (see
// terminal_picture.h), keys and mouse from the terminal. Everything runs on the program's
// thread; drawing happens when the Screen changed, at most 60 times a second.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/draw_pacing.h"
#include "platform/frontend/tty/library_messages.h"
#include "platform/frontend/tty/terminal_key_map.h"
#include "platform/frontend/tty/terminal_picture.h"
#include "platform/pc/front_end.h"

struct screen;

namespace trelvik {

class TtyFrontEnd : public FrontEnd {
  public:
    // Takes over the terminal; check error() afterwards (empty when it is in use).
    TtyFrontEnd();
    ~TtyFrontEnd() override;
    TtyFrontEnd(const TtyFrontEnd&) = delete;
    TtyFrontEnd& operator=(const TtyFrontEnd&) = delete;

    const std::string& error() const { return error_; }

    std::string name() const override { return "tty"; }
    void pump(Pc& pc) override;
    void waitForInput(std::int64_t timeoutMicros) override;
    void present(const Screen& screen) override;
    void suspend() override;
    void resume() override;
    // Graphics screens run and are shown reduced to block characters.
    bool graphicsAvailable() const override { return true; }
    bool picturesInBlocks() const override { return true; }
    void finish(const Screen& screen) override;

  private:
    void draw(const Screen& screen, bool force);
    void drawTooSmall(int lines, int columns);
    int colourPair(int foreground, int background);
    int attributesFor(const TerminalCell& cell, int& pair);
    void putCell(int index);
    void showLibraryNote();
    void updateLibraryNote();
    void takeMouse(Pc& pc);
    void leave();

    std::string error_;
    ::screen* terminal_ = nullptr;
    bool active_ = false;
    bool suspended_ = false;
    bool utf8_ = true;
    int colours_ = 0;  // 16, 8 or 0
    bool mouse_ = false;
    std::vector<std::string> missing_;  // said once when the terminal is given back
    LibraryMessages libraryMessages_{LIBRARY_MESSAGES_FILE};
    enum class LibraryNote { NONE, SHOWN, DONE } libraryNote_ = LibraryNote::NONE;
    std::chrono::steady_clock::time_point libraryNoteChecked_{};
    std::chrono::steady_clock::time_point libraryNoteEnds_{};

    std::uint64_t drawnVersion_ = 0;
    bool drawnAny_ = false;
    bool tooSmall_ = false;
    bool redrawAll_ = true;
    DrawPacing pacing_;
    const Screen* heldScreen_ = nullptr;  // the screen of a change held back by the pacing
    TerminalPictureCache picture_;        // what the terminal shows, cell by cell
    std::vector<int> pairs_;              // 16 x 16, 0 until made
    int heldButtons_ = 0;
    TerminalInput input_;
};

}  // namespace trelvik
