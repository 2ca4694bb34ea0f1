// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The few console operations of the setup program, straight on the PC: text output in the
// PC's colours, the non-blocking key read, the beep, and its own latched mouse reading.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/pc.h"

namespace trelvik {

// The last mouse report: one press of the left button gives one click.
struct SetupMouseReport {
    std::int16_t button = 0;  // 1 left, 2 right, 3 both, 0 none
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::int16_t latch = 0;
};

inline constexpr int BLOCK_CHARACTER = 219;

class SetupConsole {
  public:
    explicit SetupConsole(Pc& pc) : pc_(pc) {}
    Pc& pc() { return pc_; }

    void setTextMode();
    // The 640x350 16-colour mode; false (and still in text mode) when the display cannot.
    bool setGraphicsMode();
    void clearScreen();
    void setColour(int foreground, int background);
    void locate(int row, int column);
    void print(std::string_view text);
    void printAt(int row, int column, std::string_view text);
    void printBlanks(int row, int column, int count);
    void beep();
    std::string timeString();

    // "" when no key waits; one byte, or 0 and the scan code for an extended key. Alt+X (the
    // window closed) ends the program without saving.
    std::string readKey();
    std::string waitKey();

    void mouseShow();
    void mouseHide();
    // Driver function 3 in 8x8 text cells, with the latch.
    void pollMouse();
    SetupMouseReport mouse;

  private:
    // A headless script that has run out ends the program, as the window's close would.
    void endWhenInputHasEnded();
    Pc& pc_;
};

}  // namespace trelvik
