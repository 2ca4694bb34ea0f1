// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The editor's working state and the pieces of it that live in separate files.

#include <cstdint>
#include <string>

#include "platform/input/key_codes.h"
#include "skeds/sked_editor.h"
#include "skeds/sked_fields.h"
#include "skeds/sked_file.h"
#include "skeds/sked_record.h"
#include "ui/console.h"

namespace trelvik {

struct SkedEditor {
    explicit SkedEditor(SkedEditorContext& editorContext) : context(editorContext) {}
    SkedEditorContext& context;
    SkedList list;
    int current = 1;     // the sked on the top list row; 0 while the list is empty
    int infoOffset = 1;  // first character of info shown, 1..63
    std::string myCall;  // own call from the station file, for printing
    bool selectOffered = false;

    Console& console() { return context.console; }
    SkedRecord& currentSked() { return list.skeds[static_cast<std::size_t>(current - 1)]; }
};

// What the operator asked for on the list.
enum class ListAction {
    NONE,
    UP,
    DOWN,
    PAGE_UP,
    PAGE_DOWN,
    RIGHT,
    LEFT,
    ADD,
    CHANGE,
    DELETE,
    FIND,
    COUNT,
    SORT,
    SELECT,
    MENU,
    END,
    POSITION,
};

inline std::string extendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

// A sked file that cannot be taken: its report; then the program ends (missing or damaged
// file) or, for a file of too many skeds, false after a key (the file is left as it is).
bool reportSkedLoadFailure(Console& console, const SkedLoadReport& report);

// Screen (sked_screen.cpp).
void drawEditorScreen(SkedEditor& editor);
void drawSkedList(SkedEditor& editor);
void fullRedraw(SkedEditor& editor);
void drawFunctionLabel(SkedEditor& editor, ListAction function);  // 7 on 4 while it runs
void printSpeed(Console& console, int row, int column, std::int16_t speed);

// Functions (sked_form.cpp, sked_tools.cpp, sked_select.cpp).
void addSked(SkedEditor& editor);
void changeSked(SkedEditor& editor);
void deleteSked(SkedEditor& editor);
void findInList(SkedEditor& editor);
void countInList(SkedEditor& editor);
void sortList(SkedEditor& editor);
void sortByDate(SkedEditor& editor);  // with the sound, keeping the caller's position
void selectSked(SkedEditor& editor);
void saveList(SkedEditor& editor);  // saveSkedFile, a failure to the error handler

// Sounds (sked_sounds.cpp).
void soundSortDone(Console& console);   // R at 900 Hz
void soundMemoryLow(Console& console);  // MEM LO at 800 Hz

// The sked menu (sked_menu.cpp): true to go back to the list, false to leave the editor.
bool runSkedMenu(SkedEditor& editor);

// Texts of the date on screen and paper: DD-MM-YYYY from the PC's MM-DD-YYYY.
std::string dayMonthYear(const std::string& dateString);

}  // namespace trelvik
