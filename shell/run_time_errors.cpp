// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/run_time_errors.h"

#include <system_error>

#include "platform/pc/program_exit.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Turns a numbered run-time error into a screen for the operator and decides whether the run goes
// on. handleRunTimeError clears the screen and picks the text by error number; for a file that
// could not be read it passes to missingFileScreen, which picks by missingFileKind, so a reader
// has to set that field before it reports the error. A plain return lets the caller go on, while
// EndAtOnce unwinds out of it. The station folder noted by the constructor is where the data-file
// screens change back to.
constexpr int MESSAGE_COLOUR = 12;
constexpr int MESSAGE_ROW = 12;
constexpr int MESSAGE_COLUMN = 30;

}  // namespace

// The error_code form of current_path does not throw; on failure the stored path is empty and
// backToStationFolder then does nothing. The handler has to be built before the working directory
// is changed, or it remembers the wrong folder.
RunTimeErrorHandler::RunTimeErrorHandler(Console& console) : console_(console) {
    std::error_code error;
    stationFolder_ = std::filesystem::current_path(error);
}

void RunTimeErrorHandler::lines(std::initializer_list<const char*> texts) {
    for (const char* text : texts) console_.print(text, true);
}

void RunTimeErrorHandler::waitForKey() {
    console_.waitKey();
}

// A failed change is ignored, as another error is already being reported; the working directory
// then stays where it was.
void RunTimeErrorHandler::backToStationFolder() {
    if (stationFolder_.empty()) return;
    std::error_code error;
    std::filesystem::current_path(stationFolder_, error);
}

// Cases that close with return let the caller resume after its failed step, so the caller must
// cope with that step not having worked. Cases that close with a throw never come back to it.
void RunTimeErrorHandler::handleRunTimeError(int errorNumber) {
    console_.clearScreen();
    switch (errorNumber) {
        case ERR_FILE_NOT_FOUND:
        case ERR_INPUT_PAST_END:
        case ERR_BAD_FILE_NAME:
            // Comes back here for FILE_KIND_MSDATA alone; the other kinds throw EndAtOnce inside.
            missingFileScreen(errorNumber);
            return;
        case ERR_DEVICE_FAULT:
            lines({" Device fault:", " Turn the printer ON and ON LINE, then try again!"});
            waitForKey();
            return;
        case ERR_OUT_OF_PAPER:
            lines({" Printer out of paper. Correct problem!"});
            waitForKey();
            return;
        case ERR_PERMISSION_DENIED:
            lines({"Write protect ON!. Not able to save anything on the diskette!"});
            waitForKey();
            return;
        case ERR_DISK_FULL:
            // A full disk under the log must not end a contact in progress.
            lines({" Disk full!"});
            waitForKey();
            return;
        case ERR_DISK_NOT_READY:
            lines({" Disk not ready!"});
            waitForKey();
            return;
        case ERR_DISK_MEDIA:
            lines({" Media error:", " A bad disk!"});
            waitForKey();
            return;
        case ERR_PATH_NOT_FOUND:
            lines({" A whole directory is missing!"});
            throw EndAtOnce();
        case ERR_OUT_OF_STRING_SPACE:
            lines({" Out of string space!"});
            waitForKey();
            // Thrown only after the key, so the text stays on the screen until the operator has
            // answered it.
            throw EndAtOnce();
        case ERR_DIVISION_BY_ZERO:
            lines({" Division by zero in some algorithm!",
                   "It is likely that one of the parameters in setup file is 0,",
                   "or a shower data file is corrupted."});
            waitForKey();
            throw EndAtOnce();
        case ERR_ILLEGAL_FUNCTION_CALL:
            lines({" Illegal function call has occurred.", " Usually a hardware related problem.",
                   "Shorter than 3 character callsign also causes this."});
            waitForKey();
            throw EndAtOnce();
        default:
            break;
    }
    console_.print(
        " An unanticipated error#" + numberText(static_cast<long>(errorNumber)) + " has occurred :",
        true);
    lines({" Execution stopped."});
    throw EndAtOnce();
}

void RunTimeErrorHandler::missingFileScreen(int errorNumber) {
    // Set by the three kinds that break out of the switch to the shared screen at the end. The
    // others return or throw inside the switch, so the pointer is not null when printed; a new
    // kind that breaks has to set it too.
    const char* dataFileLine = nullptr;
    switch (missingFileKind) {
        case FILE_KIND_SETUP:
            lines({" File missing:", " SETUP.PAR file is NOT found on the disk.",
                   " Restore the file and try again!"});
            throw EndAtOnce();
        case FILE_KIND_PEAKDAT:
            dataFileLine = " PEAKDAT*.DAT file is corrupted, or NOT found on the disk.";
            break;
        case FILE_KIND_ZHRDATA:
            dataFileLine = " ZHRDATA*.DAT file is corrupted, or NOT found on the disk.";
            break;
        case FILE_KIND_SHOWER_LIST:
            dataFileLine = " EURO/FLORIDA/AUSTRAL.DAT file is corrupted, or NOT found on the disk.";
            break;
        case FILE_KIND_MSDATA:
            // This kind lets the program go on, so the station folder must be current again before
            // the return; otherwise later relative paths would be looked up in the data
            // subdirectory.
            backToStationFolder();
            console_.clearScreen();
            console_.setColour(MESSAGE_COLOUR);
            console_.locate(MESSAGE_ROW, MESSAGE_COLUMN);
            lines({"      File missing:",
                   "      This year's MSDATA file for this shower was NOT found on the disk.", "",
                   "      To get updates on msdata, msreport, showerdata and ZHRdata files:",
                   "      Use Internet's WWW (See manual),", "      or join mailing list:"});
            console_.print(updateContactLine, true);
            waitForKey();
            return;
        default:
            // No reader of this kind: say what happened rather than name a wrong file.
            console_.print(" An unanticipated error#" + numberText(static_cast<long>(errorNumber)) +
                               " has occurred :",
                           true);
            lines({" Execution stopped."});
            throw EndAtOnce();
    }
    backToStationFolder();
    console_.clearScreen();
    console_.setColour(MESSAGE_COLOUR);
    console_.locate(MESSAGE_ROW, MESSAGE_COLUMN);
    lines({" File missing:", dataFileLine, " Restore the file and try again!"});
    throw EndAtOnce();
}

}  // namespace trelvik
