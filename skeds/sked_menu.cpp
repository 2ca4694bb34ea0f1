// SPDX-License-Identifier: GPL-3.0-or-later
// The sked menu: back to the list, print all skeds, copy the skeds and the log to a
// diskette folder, leave the editor.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/pc/pc.h"
#include "skeds/sked_editor_parts.h"
#include "skeds/sked_file.h"
#include "skeds/sked_print.h"
#include "station/station_files.h"

namespace trelvik {

namespace {

constexpr std::string_view LOG_FILE_NAME = "MS-LOG.TXT";

// The pointer is hidden while the screen is rewritten and shown again at the end; runSkedMenu
// hides it once more when it leaves.
void drawMenu(Console& console) {
    console.mouseHide();
    console.setColour(7, 1);
    console.clearScreen();
    const std::string pattern(80, static_cast<char>(197));
    for (int row = 1; row <= 25; ++row) console.printAt(row, 1, pattern);
    console.setColour(0, 10);
    for (int row = 4; row <= 14; ++row) console.printAt(row, 18, std::string(45, ' '));
    // 44 edge characters and two corners make 46 columns, 18 to 63, which is why the right side is
    // drawn in column 63.
    const std::string edge(44, static_cast<char>(205));
    console.printAt(
        4, 18,
        std::string(1, static_cast<char>(201)) + edge + std::string(1, static_cast<char>(187)));
    console.printAt(
        14, 18,
        std::string(1, static_cast<char>(200)) + edge + std::string(1, static_cast<char>(188)));
    for (int row = 5; row <= 13; ++row) {
        console.printAt(row, 18, std::string(1, static_cast<char>(186)));
        console.printAt(row, 63, std::string(1, static_cast<char>(186)));
    }
    console.setColour(0, 0);
    const std::string block(1, static_cast<char>(219));
    // The shadow lies one column right of the box and one row below it: column 64 from row 5 to
    // 15, and row 15 from column 19 to 64.
    for (int row = 5; row <= 15; ++row) console.printAt(row, 64, block);
    console.printAt(15, 19, std::string(46, static_cast<char>(219)));
    console.setColour(1, 11);
    console.printAt(5, 30, " MS SKEDS  ");
    console.setColour(0, 10);
    console.printAt(7, 30, " S........to Edit skeds      ");
    console.printAt(9, 30, " 2........Print              ");
    console.printAt(10, 30, " 3........Backup skeds to A:");
    console.printAt(11, 30, " 4........Backup skeds to B:");
    console.printAt(13, 30, " End......Exit editor       ");
    console.locate(14, 1);
    console.setColour(7, 1);
    console.mouseShow();
}

// A left click on a menu line, as its key.
std::string clickKey(int row, int column) {
    // The ranges cover the visible text drawn by drawMenu. Its strings start at column 30 with a
    // blank, so "2........Print", 14 characters long, spans 31 to 44. Moving or rewording a menu
    // line means changing its range here.
    if (row == 7 && column >= 31 && column <= 52) return "S";
    if (row == 9 && column >= 31 && column <= 44) return "2";
    if (row == 10 && column >= 31 && column <= 57) return "3";
    if (row == 11 && column >= 31 && column <= 57) return "4";
    if (row == 13 && column >= 31 && column <= 50) return extendedKey(SCAN_END);
    return "";
}

void printSkeds(SkedEditor& editor) {
    Console& console = editor.console();
    // Prints what is on disk: a successful load replaces the editor's list, so changes not yet
    // saved would be lost. After a failed load the list stays as it was and nothing is printed.
    const SkedLoadReport report = loadSkedFile(editor.list, editor.context.dir);
    if (report.result != SkedLoadResult::LOADED) {
        reportSkedLoadFailure(console, report);
        return;
    }
    const std::string text = skedPrintText(editor.list, editor.myCall, console.dateString());
    if (const int error = console.pc().printer->print(text); error != 0) {
        editor.context.errors.handleRunTimeError(error);
    }
}

void backupToDrive(SkedEditor& editor, char drive) {
    Console& console = editor.console();
    console.setColour(7, 1);
    console.clearScreen();
    console.printAt(1, 1, " Backup in progress....wait!");
    const std::filesystem::path folder =
        driveFolder(console.pc().options, editor.context.dir, drive);
    // A drive folder not made yet is made, so the first backup of a new station works; one
    // that cannot be made is reported by the copies below.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    Shell& shell = *console.pc().shell;
    const std::filesystem::path dir = editor.context.dir;
    // The skeds and the log are listed even when they do not exist, so that a missing one shows up
    // as a failed copy; the logs added below are listed only when found.
    std::vector<std::filesystem::path> files = {
        skedFilePath(dir), findFile(dir, LOG_FILE_NAME).value_or(dir / LOG_FILE_NAME)};
    // Runs parallel to `files`, so both must grow together. The copies get these fixed names: a
    // source found as "ms-log.txt" arrives as "MS-LOG.TXT".
    std::vector<std::string> names = {std::string(SKED_FILE_NAME), std::string(LOG_FILE_NAME)};
    // trelvik's own logs go along when there are any.
    for (const char* own : {ADIF_LOG_FILE, RECEIVE_JOURNAL_FILE}) {
        if (const auto found = findFile(dir, own)) {
            files.push_back(*found);
            names.emplace_back(own);
        }
    }
    bool failed = false;
    int row = 3;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A failed copy does not stop the others; each file gets its own line of result.
        const std::string reason = shell.copyFile(files[i], folder / names[i]);
        const std::string& name = names[i];
        const std::string line = reason.empty()
                                     ? " " + name + " copied to " + drive + ":"
                                     : " " + name + " not copied to " + drive + ": " + reason;
        failed = failed || !reason.empty();
        console.printAt(row++, 1, line.substr(0, 79));
    }
    // Only a failure waits for a key. After a full success the function returns at once and the
    // menu is drawn over the result lines.
    if (failed) {
        // The end of a long folder name tells most.
        std::string where = folder.string();
        // Keeps 70 characters at most: of an 80-character folder the last 67 remain, after three
        // dots.
        if (where.size() > 70) where = "..." + where.substr(where.size() - 67);
        console.printAt(row++, 1, " " + std::string(1, drive) + ": is " + where);
        // `row` already points below the folder line, so one row stays empty: with two files the
        // folder is on row 5 and this on row 7.
        console.printAt(row + 1, 1, " Press any key.");
        console.waitKey();
    }
}

}  // namespace

// Returns true to go back to the list and false to leave the editor; printing and backups stay
// inside the loop.
bool runSkedMenu(SkedEditor& editor) {
    Console& console = editor.console();
    drawMenu(console);
    while (true) {
        std::string key = console.readKey();
        // The mouse is looked at only when no key came. A click on a menu line is turned into its
        // key, so both take the same path below; other clicks are dropped without a redraw.
        if (key.empty()) {
            console.pollMouseText();
            if (console.mouse.mouseButton != 1) continue;
            key = clickKey(console.mouse.mouseRow, console.mouse.mouseColumn);
            if (key.empty()) continue;
        }
        if (key == "S" || key == "1") {
            console.mouseHide();
            return true;
        }
        if (key == extendedKey(SCAN_END)) {
            console.mouseHide();
            return false;
        }
        if (key == "2") printSkeds(editor);
        if (key == "3") backupToDrive(editor, 'A');
        if (key == "4") backupToDrive(editor, 'B');
        // Printing messages and backups overwrite the screen, so the menu is drawn anew; a key
        // without a meaning here also ends in a redraw.
        drawMenu(console);
    }
}

}  // namespace trelvik
