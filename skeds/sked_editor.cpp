// SPDX-License-Identifier: GPL-3.0-or-later
// Entry, the list loop and leaving the editor.

#include "skeds/sked_editor.h"

#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "records/terminal_state.h"
#include "skeds/sked_editor_parts.h"
#include "skeds/sked_file.h"
#include "station/setup_par_file.h"

namespace trelvik {

namespace {

// Runs the sked editor from loading the file to leaving the screen. runSkedEditor loops over
// enterEditor, which loads and draws the list, and runList, which turns keys and clicks into a
// ListAction and carries it out until the operator ends, selects or opens the menu. The SkedEditor
// object carries the list, the current position and the info offset between them. Positions count
// from 1, and current is the sked on the top list row, so moving through the list means changing
// current and redrawing.
constexpr int PAGE = 18;

}  // namespace

// Call it only with a failed report: any result other than TOO_MANY is treated as a missing or
// damaged file and ends the run. The colour is put back to 7 before either way out.
bool reportSkedLoadFailure(Console& console, const SkedLoadReport& report) {
    console.setColour(7, 0);
    console.clearScreen();
    console.setColour(12);
    console.locate(12, 30);
    if (report.result == SkedLoadResult::TOO_MANY) {
        console.print(" Sked file too large:", true);
        console.print(" " + describeSkedLoadFailure(report), true);
        console.print(" Only " + std::to_string(SKED_CAPACITY) +
                          " skeds fit the editor. The file is left as it is.",
                      true);
        console.print(" Press any key.", true);
        console.setColour(7);
        console.waitKey();
        console.clearScreen();
        return false;
    }
    console.print(" File missing:", true);
    console.print(" " + describeSkedLoadFailure(report), true);
    console.print(" Restore the file and try again!", true);
    console.setColour(7);
    throw EndAtOnce{};
}

namespace {

// Runs again each time the operator comes back from the sked menu, so list, current and infoOffset
// start afresh there. False means that the file held too many skeds.
bool enterEditor(SkedEditor& editor) {
    Console& console = editor.console();
    SkedEditorContext& context = editor.context;
    console.setTextMode();
    SkedEditorStationFields fields;
    if (const int error = readSkedEditorStationFields(fields, context.dir); error != 0) {
        // Set before the call, because the handler chooses its missing-file text by this kind. A
        // missing setup file ends the run there, while an error such as a disk that is not ready
        // returns after a key and the next line supplies the call.
        context.errors.missingFileKind = FILE_KIND_SETUP;
        context.errors.handleRunTimeError(error);
        fields.myCall = context.station.myCall;  // resumed: the call read at start-up
    }
    editor.myCall = fields.myCall;

    console.clearScreen();
    console.setColour(0, 3);
    console.printAt(10, 25, " WAIT...Loading sked file!");
    const SkedLoadReport report = loadSkedFile(editor.list, context.dir);
    if (report.result != SkedLoadResult::LOADED) return reportSkedLoadFailure(console, report);

    bool comingUp = false;
    editor.current =
        findNextSked(editor.list, nowKeyFrom(console.dateString(), console.timeString()), comingUp);
    editor.infoOffset = 1;
    // The notice and its wait come only in the idle phase; in other phases the list appears
    // without holding up the operator.
    if (!comingUp && context.terminal.state.phase == PHASE_IDLE) {
        console.printAt(15, 27, " No skeds coming up! ");
        console.beep();
        console.waitKeyOrClick();
    }
    fullRedraw(editor);
    return true;
}

// A left click on the list screen, as the key it stands for.
ListAction clickAction(SkedEditor& editor, int row, int column, int& position) {
    // Row 23 holds the function labels. Columns between two areas, such as 11 between Add and
    // Change, give NONE.
    if (row == 23) {
        struct Area {
            int first, last;
            ListAction action;
        };
        constexpr Area AREAS[] = {
            {5, 10, ListAction::ADD},   {12, 20, ListAction::CHANGE}, {22, 30, ListAction::DELETE},
            {32, 38, ListAction::FIND}, {40, 47, ListAction::COUNT},  {49, 55, ListAction::SORT},
            {57, 64, ListAction::END},
        };
        for (const Area& area : AREAS) {
            if (column >= area.first && column <= area.last) return area.action;
        }
        // Tested apart from the table because this area is live only while Select is offered, the
        // same condition F8 has in keyAction.
        if (editor.selectOffered && column >= 66 && column <= 74) return ListAction::SELECT;
        return ListAction::NONE;
    }
    if (column == 1 && row == 1) return ListAction::PAGE_UP;
    if (column == 1 && row == 25) return ListAction::PAGE_DOWN;
    if (row >= 4 && row <= 22) {
        const int count = editor.list.count();
        // Rows too far down for a list this short choose the last sked: with 5 skeds, row 10 gives
        // position 5.
        if (row > count + 4) {
            position = count;
        } else {
            // Row 4 shows the current sked, and the count runs on from the first sked after the
            // end. With 5 skeds and current 4, row 5 gives 5, row 6 gives 6, then 0, raised to 1,
            // and row 7 gives 7, then 1.
            position = row - 4 + editor.current;
            if (position > count) position = position - count - 1;
            if (position < 1) position = 1;
        }
        return ListAction::POSITION;
    }
    return ListAction::NONE;
}

ListAction keyAction(SkedEditor& editor, const std::string& key) {
    if (key == "B" || key == "b") return ListAction::MENU;
    // Special keys arrive as two characters, a zero and then the scan code, as extendedKey builds
    // them. The cast below keeps codes above 127 from turning negative where char is signed.
    if (key.size() != 2 || key[0] != '\0') return ListAction::NONE;
    switch (static_cast<unsigned char>(key[1])) {
        case SCAN_UP:
            return ListAction::UP;
        case SCAN_DOWN:
            return ListAction::DOWN;
        case SCAN_PGUP:
            return ListAction::PAGE_UP;
        case SCAN_PGDN:
            return ListAction::PAGE_DOWN;
        case SCAN_RIGHT:
            return ListAction::RIGHT;
        case SCAN_LEFT:
            return ListAction::LEFT;
        case SCAN_F1:
            return ListAction::ADD;
        // Function keys have consecutive scan codes, so SCAN_F1 + 1 is F2 and SCAN_F1 + 7 is F8.
        case SCAN_F1 + 1:
            return ListAction::CHANGE;
        case SCAN_F1 + 2:
            return ListAction::DELETE;
        case SCAN_F1 + 3:
            return ListAction::FIND;
        case SCAN_F1 + 4:
            return ListAction::COUNT;
        case SCAN_F1 + 5:
            return ListAction::SORT;
        case SCAN_F1 + 7:
            return editor.selectOffered ? ListAction::SELECT : ListAction::NONE;
        case SCAN_END:
            return ListAction::END;
        default:
            return ListAction::NONE;
    }
}

// Alternates between keyboard and mouse until one of them gives an action. Position is written
// only for a click on a list row, so the caller may use it only with POSITION.
ListAction waitListAction(SkedEditor& editor, int& position) {
    Console& console = editor.console();
    while (true) {
        const std::string key = console.readKey();
        if (!key.empty()) {
            const ListAction action = keyAction(editor, key);
            // F8 without Select only redraws the list.
            if (action == ListAction::NONE && key == extendedKey(SCAN_F1 + 7)) {
                drawSkedList(editor);
            }
            if (action != ListAction::NONE) return action;
            // Goes back for the next key, so waiting keys are used up before the mouse is looked
            // at.
            continue;
        }
        console.pollMouseText();
        if (console.mouse.mouseButton == 1) {
            const ListAction action =
                clickAction(editor, console.mouse.mouseRow, console.mouse.mouseColumn, position);
            if (action != ListAction::NONE) return action;
        }
    }
}

enum class ListExit { END, SELECT, MENU };

ListExit runList(SkedEditor& editor) {
    while (true) {
        int position = 0;
        const ListAction action = waitListAction(editor, position);
        const int count = editor.list.count();
        // With no skeds only Add and End work. This keeps the moves below from setting current
        // against a count of 0, and the functions from asking currentSked for an element that does
        // not exist.
        if (count == 0 && action != ListAction::ADD && action != ListAction::END) continue;
        switch (action) {
            case ListAction::UP:
                editor.current = std::max(1, editor.current - 1);
                break;
            case ListAction::DOWN:
                editor.current = std::min(count, editor.current + 1);
                break;
            case ListAction::PAGE_UP:
                // A page is 18 while rows 4 to 22 show 19 skeds, so one stays in view: paging down
                // from 1 makes 19, the old bottom row, the new top.
                editor.current = std::max(1, editor.current - PAGE);
                break;
            case ListAction::PAGE_DOWN:
                editor.current = std::min(count, editor.current + PAGE);
                break;
            case ListAction::RIGHT:
                // Right wraps from 63 to 1, whereas Left stops at 1.
                editor.infoOffset = editor.infoOffset >= 63 ? 1 : editor.infoOffset + 1;
                break;
            case ListAction::LEFT:
                editor.infoOffset = std::max(1, editor.infoOffset - 1);
                break;
            case ListAction::POSITION:
                editor.current = position;
                break;
            case ListAction::ADD:
                addSked(editor);
                // Here continue belongs to the while loop and skips the shared redraw below, which
                // serves only the moves.
                continue;
            case ListAction::CHANGE:
                changeSked(editor);
                continue;
            case ListAction::DELETE:
                deleteSked(editor);
                continue;
            case ListAction::FIND:
                findInList(editor);
                continue;
            case ListAction::COUNT:
                countInList(editor);
                continue;
            case ListAction::SORT:
                sortList(editor);
                continue;
            case ListAction::SELECT:
                selectSked(editor);
                return ListExit::SELECT;
            case ListAction::MENU:
                // Saved before leaving the loop, since coming back from the menu loads the file
                // again and would lose changes held only in memory.
                saveList(editor);
                return ListExit::MENU;
            case ListAction::END:
                return ListExit::END;
            case ListAction::NONE:
                continue;
        }
        drawSkedList(editor);
    }
}

// Gives the soft limit of the stack, not the space still free; 0 stands for an unlimited stack or
// a failed query.
long stackSpaceBytes() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<long>(limit.rlim_cur);
}

void leaveEditor(Console& console) {
    console.mouseHide();
    console.setColour(7, 0);
    console.clearScreen();
    console.setTextMode();
}

void endWithBackupAndSave(SkedEditor& editor) {
    Console& console = editor.console();
    console.setColour(7, 0);
    console.clearScreen();
    console.printAt(10, 15, "WAIT...Copying old file to MS_SKED.BAK!");
    // The copy has to come before saveList, or the backup would hold the new skeds instead of the
    // old ones. An empty reason means that it was made; otherwise the operator is told why and the
    // skeds are still saved after a key.
    const std::string reason = backupSkedFile(*console.pc().shell, editor.context.dir);
    if (!reason.empty()) {
        console.printAt(12, 15, "Backup not made: " + reason);
        console.printAt(13, 15, "Press any key to save the skeds.");
        console.waitKey();
    }
    console.clearScreen();
    console.printAt(10, 25, "WAIT...Saving file!");
    console.printAt(20, 25, " stack space " + numberText(stackSpaceBytes()));
    saveList(editor);
    leaveEditor(console);
}

}  // namespace

// When the handler returns, the caller carries on as after a good save, with the list still in
// memory; for other errors EndAtOnce passes through here.
void saveList(SkedEditor& editor) {
    if (const int error = saveSkedFile(editor.list, editor.context.dir); error != 0) {
        editor.context.errors.handleRunTimeError(error);
    }
}

// Every return has gone through leaveEditor, for End by way of endWithBackupAndSave, so the caller
// gets a cleared text screen. An EndAtOnce thrown on the way skips that.
SkedEditorExit runSkedEditor(SkedEditorContext& context) {
    SkedEditor editor(context);
    const TerminalState& terminal = context.terminal.state;
    // Worked out once, before the loop, so it holds for the whole visit, trips to the sked menu
    // included.
    editor.selectOffered =
        terminal.phase == PHASE_IDLE && terminal.partnerCall.empty() && !terminal.startAnswered;
    while (true) {
        if (!enterEditor(editor)) {
            leaveEditor(context.console);
            return SkedEditorExit::NOT_LOADED;
        }
        switch (runList(editor)) {
            case ListExit::END:
                endWithBackupAndSave(editor);
                return SkedEditorExit::ENDED;
            case ListExit::SELECT:
                leaveEditor(context.console);
                return SkedEditorExit::SELECTED;
            case ListExit::MENU:
                // True continues the outer loop, which goes through enterEditor and reads the file
                // anew. False leaves without the backup step; the list was already saved when the
                // menu was asked for.
                if (runSkedMenu(editor)) continue;
                leaveEditor(context.console);
                return SkedEditorExit::ENDED;
        }
    }
}

}  // namespace trelvik
