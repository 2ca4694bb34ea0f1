// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/console.h"
#include "platform/text/ascii.h"

#include <cmath>

namespace trelvik {

// Forwards the program's screen, keyboard, mouse, speaker and clock requests to the devices of one
// Pc, calling service() before a device is used. Operations built on others, such as printAt,
// service through them and so do it more than once. The waiting loops rest on readKey, which idles
// when it finds no key. The mouse polls leave their result in the public mouse member, whose
// latches carry the button state from one poll to the next.
void Console::setTextMode() {
    pc_.service();
    pc_.screen.setMode(ScreenMode::TEXT_80X25);
}

void Console::setGraphicsMode() {
    pc_.service();
    pc_.screen.setMode(ScreenMode::GRAPHICS_640X350);
}

void Console::setTwoColourGraphicsMode() {
    pc_.service();
    pc_.screen.setMode(ScreenMode::GRAPHICS_640X200);
}

void Console::clearScreen() {
    pc_.service();
    pc_.screen.clear();
}

void Console::setColour(int foreground, int background) {
    pc_.service();
    pc_.screen.setColour(foreground, background);
}

void Console::setColour(int foreground) {
    pc_.service();
    pc_.screen.setColour(foreground, pc_.screen.background());
}

void Console::locate(int row, int column) {
    pc_.service();
    pc_.screen.locate(row, column);
}

void Console::print(std::string_view text, bool lineEnd) {
    pc_.service();
    pc_.screen.print(text);
    if (lineEnd) pc_.screen.newLine();
}

void Console::printAt(int row, int column, std::string_view text) {
    locate(row, column);
    print(text);
}

void Console::printNumber(float value, bool lineEnd) {
    print(numberText(value), lineEnd);
}

void Console::printUsing(std::string_view mask, const std::vector<FormatValue>& values,
                         bool lineEnd) {
    print(formatUsing(mask, values), lineEnd);
}

int Console::currentColumn() {
    pc_.service();
    return pc_.screen.cursorColumn();
}

int Console::currentRow() {
    pc_.service();
    return pc_.screen.cursorRow();
}

std::string Console::readKey() {
    pc_.service();
    std::string key = pc_.keyboard.readKey();
    // The read comes before the idling, so a key that arrives meanwhile is returned by the next
    // call, not by this one.
    if (key.empty()) pc_.idle();
    return key;
}

void Console::flushKeyboard() {
    pc_.service();
    pc_.keyboard.flush();
}

std::string Console::waitKeyOrClick() {
    while (true) {
        std::string key = readKey();
        if (!key.empty()) {
            // Only one-byte keys are folded. In a two-byte key the second byte is a scan code, and
            // folding could turn it into a different key.
            if (key.size() == 1) {
                key[0] = asciiUpper(key[0]);
            }
            return key;
        }
        // The poll must fit the mode, because the row is the pixel y divided by the cell height:
        // 350 / 14 and 200 / 8 both give 25 rows.
        if (pc_.screen.mode() == ScreenMode::GRAPHICS_640X350) {
            pollMouseVga();
        } else {
            pollMouseText();
        }
        if (mouse.mouseButton != 0) return " ";
    }
}

std::string Console::waitKey() {
    while (true) {
        std::string key = readKey();
        if (!key.empty()) return key;
    }
}

void Console::mouseReset() {
    pc_.service();
    pc_.mouse.reset();
    // With the latches cleared, a left button still down at the next poll counts as a new press.
    mouse.textLatch = 0;
    mouse.vgaLatch = 0;
}

void Console::mouseShow() {
    pc_.service();
    pc_.mouse.show();
}

void Console::mouseHide() {
    pc_.service();
    pc_.mouse.hide();
}

void Console::pollMouseText() {
    pollMouse(8, mouse.textLatch);
}

void Console::pollMouseVga() {
    pollMouse(14, mouse.vgaLatch);
}

void Console::pollMouse(int cellHeight, std::int16_t& latch) {
    pc_.service();
    const MouseReading reading = pc_.mouse.read();
    const auto code = static_cast<std::int16_t>(reading.buttons & 3);
    if (code == 0) {
        mouse.mouseButton = 0;
        latch = 0;
        return;
    }
    if (latch == code) {
        // A held left press is not reported again; the latch never equals 2 or 3, so the
        // right button and both buttons are reported at every poll.
        mouse.mouseButton = 0;
        return;
    }
    // Set to 1 after whichever press is reported; it returns to 0 when a poll finds both buttons
    // up, or at mouseReset.
    latch = 1;
    mouse.mouseButton = code;
    // Pixels count from 0 and cells from 1: x = 20 gives floor(2.5 + 1) = column 3.
    mouse.mouseColumn = static_cast<std::int16_t>(std::floor(reading.x / 8.0 + 1.0));
    mouse.mouseRow = static_cast<std::int16_t>(std::floor(reading.y / double(cellHeight) + 1.0));
}

void Console::beep() {
    pc_.service();
    pc_.speaker.beep();
}

void Console::tone(double frequencyHz, double ticks) {
    pc_.service();
    pc_.speaker.tone(frequencyHz, ticks);
}

void Console::playTune(std::string_view text) {
    pc_.service();
    pc_.speaker.playTune(text);
}

std::string Console::timeString() {
    pc_.service();
    return pc_.clock.timeString();
}

std::string Console::dateString() {
    pc_.service();
    return pc_.clock.dateString();
}

float Console::timer() {
    pc_.service();
    return pc_.clock.timer();
}

void defineProgramKeyTraps(Keyboard& keyboard) {
    // Each lock key adds its own bit, 32 for Num and 64 for Caps, to the 4 of Ctrl or the 8 of
    // Alt, so every combination needs a trap of its own. The order here must match the trap
    // numbers given in the header.
    constexpr std::uint8_t CTRL_LOCK_FLAGS[] = {36, 68, 100};
    constexpr std::uint8_t ALT_FLAGS[] = {8, 40, 72, 104};
    constexpr std::uint8_t SCAN_T = 20;
    constexpr std::uint8_t SCAN_R = 19;
    constexpr std::uint8_t SCAN_X = 45;
    for (int i = 0; i < 3; ++i) {
        keyboard.defineKeyTrap(TRAP_CTRL_T_FIRST + i, CTRL_LOCK_FLAGS[i], SCAN_T);
        keyboard.defineKeyTrap(TRAP_CTRL_R_FIRST + i, CTRL_LOCK_FLAGS[i], SCAN_R);
    }
    for (int i = 0; i < 4; ++i) {
        keyboard.defineKeyTrap(TRAP_ALT_X_FIRST + i, ALT_FLAGS[i], SCAN_X);
    }
}

}  // namespace trelvik
