// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The console operations every screen of the program uses: text and graphics output in the
// PC's terms, the non-blocking key read, the two latched mouse polls, key traps, the speaker
// and picture-mask printing. Every call is a "step": it services the PC first (input, traps).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/pc.h"

namespace trelvik {

struct MouseState {
    std::int16_t mouseButton = 0;  // 0 none, 1 left, 2 right, 3 both
    std::int16_t mouseColumn = 0;
    std::int16_t mouseRow = 0;
    std::int16_t textLatch = 0;
    std::int16_t vgaLatch = 0;
};

using FormatValue = std::variant<double, std::string>;

// The program's number form: a blank or "-", the digits, a trailing blank. Single precision
// with up to 7 significant digits, no zero before the decimal point (".25", "-1.5").
std::string numberText(float value);
std::string numberText(double value);  // up to 16 significant digits (double variables)
std::string numberText(long value);
// Picture-mask printing: "#" digits with "." decimals, "\  \" string fields, "&" whole
// string, other characters literal; a number too wide for its field gets a "%" in front.
std::string formatUsing(std::string_view mask, const std::vector<FormatValue>& values);
// The text cut or filled with blanks to width: a field that overwrites what stood there.
inline std::string fittedTo(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

class Console {
  public:
    explicit Console(Pc& pc) : pc_(pc) {}
    Pc& pc() { return pc_; }

    // Screen
    void setTextMode();
    void setGraphicsMode();           // 640x350 16 colours
    void setTwoColourGraphicsMode();  // 640x200 2 colours
    void clearScreen();
    void setColour(int foreground, int background);
    void setColour(int foreground);  // background unchanged
    void locate(int row, int column);
    void print(std::string_view text, bool lineEnd = false);
    void printAt(int row, int column, std::string_view text);
    void printNumber(float value, bool lineEnd = false);
    void printUsing(std::string_view mask, const std::vector<FormatValue>& values,
                    bool lineEnd = false);
    int currentColumn();
    int currentRow();
    Screen& screen() { return pc_.screen; }

    // Keyboard
    std::string readKey();  // "", one byte, or "\0" + scan code; idles when nothing waits
    void flushKeyboard();
    std::string waitKeyOrClick();  // upper case; a mouse button gives " "
    std::string waitKey();         // any key, as read

    // Mouse
    void mouseReset();
    void mouseShow();
    void mouseHide();
    void pollMouseText();  // cells of 8x8 pixels
    void pollMouseVga();   // cells of 8x14 pixels
    MouseState mouse;

    // Speaker
    void beep();
    void tone(double frequencyHz, double ticks);
    void playTune(std::string_view text);

    // Clock
    std::string timeString();
    std::string dateString();
    float timer();

    std::int16_t backgroundColour = 1;

  private:
    void pollMouse(int cellHeight, std::int16_t& latch);
    Pc& pc_;
};

// The key traps the program defines (flags and scan codes).
inline constexpr int TRAP_CTRL_T_FIRST = 15;  // 15..17: Ctrl+T with Num, Caps, both
inline constexpr int TRAP_CTRL_R_FIRST = 18;  // 18..20: Ctrl+R likewise
inline constexpr int TRAP_ALT_X_FIRST = 21;   // 21..24: Alt+X alone, Num, Caps, both
void defineProgramKeyTraps(Keyboard& keyboard);

}  // namespace trelvik
