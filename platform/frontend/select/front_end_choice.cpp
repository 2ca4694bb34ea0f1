// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/select/front_end_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/replacement_file.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/sdl_front_end.h"
#include "platform/frontend/tty_front_end.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Far above a day of steps.
constexpr std::size_t SCRIPT_FILE_LIMIT = std::size_t{16} << 20;

// A variable set to an empty string counts as not set, so DISPLAY= alone does not lead to an
// attempt at a window.
bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// A run whose snapshots cannot be written could not do what it was asked: found out before
// the run rather than after it, by making (and dropping) a file there.
bool snapshotFolderWritable(const std::string& folder) {
    // With ec passed, a failure here is not thrown. It is not read either: the probe file below
    // decides the answer.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ReplacementFile probe(std::filesystem::path(folder) / "final.txt");
    return !probe.failed();
}

// Needs choice.clock made already. Each failed check sets choice.error and returns with
// choice.frontEnd still null; the script is read and parsed before the snapshot folder is touched.
void makeHeadless(const PlatformOptions& options, FrontEndChoice& choice) {
    if (options.scriptFile.empty()) {
        choice.error = "the headless front end needs a script: --script FILE";
        return;
    }
    std::string text;
    if (readTextFile(options.scriptFile, text, SCRIPT_FILE_LIMIT) != 0) {
        choice.error = "cannot read the script file " + options.scriptFile;
        return;
    }
    std::vector<ScriptStep> steps;
    std::string error;
    if (!parseScript(text, steps, error)) {
        choice.error = options.scriptFile + ": " + error;
        return;
    }
    if (!snapshotFolderWritable(options.snapDir)) {
        choice.error = "cannot write in the snapshot folder " + options.snapDir;
        return;
    }
    removeStaleTemporaryFiles(options.snapDir);
    // Null when the clock is a RealClock, that is, without --clock. The pointer does not own the
    // clock: choice does, and since clock is declared before frontEnd there, the front end is
    // destroyed first.
    auto* simulated = dynamic_cast<SimulatedClock*>(choice.clock.get());
    auto headless =
        std::make_unique<HeadlessFrontEnd>(std::move(steps), options.snapDir, simulated);
    headless->keepKeyingEdges(false);
    choice.frontEnd = std::move(headless);
}

}  // namespace

// The clock comes first because the window and terminal front ends are given a reference to it.
// After a failure the clock is still set, frontEnd is null and error says why.
FrontEndChoice makeFrontEnd(const PlatformOptions& options) {
    FrontEndChoice choice;
    // Tests whether a start was given, not its value, so a start of 0 counts. An empty frontEnd is
    // not headless and gets the shifted clock.
    if (options.clockStartUtcMicros && options.frontEnd == "headless") {
        choice.clock = std::make_unique<SimulatedClock>(*options.clockStartUtcMicros);
    } else if (options.clockStartUtcMicros) {
        // Nothing lets time pass on a window or a terminal: their clock runs from the start.
        choice.clock = std::make_unique<ShiftedClock>(*options.clockStartUtcMicros);
    } else {
        choice.clock = std::make_unique<RealClock>();
    }
    std::string error;
    if (options.frontEnd == "headless") {
        makeHeadless(options, choice);
    } else if (options.frontEnd == "sdl") {
        choice.frontEnd = makeSdlFrontEnd(options, *choice.clock, error);
        if (!choice.frontEnd) choice.error = "window front end: " + error;
    } else if (options.frontEnd == "tty") {
        choice.frontEnd = makeTtyFrontEnd(options, *choice.clock, error);
        if (!choice.frontEnd) choice.error = "terminal front end: " + error;
    } else if (options.frontEnd.empty()) {
        // Collects why each attempt failed, and is shown only when both did. With no display and
        // piped input it reads "no window (DISPLAY and WAYLAND_DISPLAY are not set), no terminal
        // (standard input is not one)".
        std::string reasons;
        if (environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY")) {
            choice.frontEnd = makeSdlFrontEnd(options, *choice.clock, error);
            if (!choice.frontEnd) reasons = "no window (" + error + ")";
        } else {
            reasons = "no window (DISPLAY and WAYLAND_DISPLAY are not set)";
        }
        if (!choice.frontEnd) {
            if (::isatty(STDIN_FILENO)) {
                // The window's reason is already copied into reasons; clearing keeps it out of the
                // terminal's.
                error.clear();
                choice.frontEnd = makeTtyFrontEnd(options, *choice.clock, error);
                if (!choice.frontEnd) reasons += ", no terminal (" + error + ")";
            } else {
                reasons += ", no terminal (standard input is not one)";
            }
        }
        if (!choice.frontEnd) {
            choice.error = "cannot show the screen: " + reasons +
                           "; use --frontend headless --script FILE to run without one";
        }
    } else {
        // Names are compared exactly, so "SDL" ends up here too.
        choice.error = "unknown front end \"" + options.frontEnd + "\" (sdl, tty or headless)";
    }
    return choice;
}

}  // namespace trelvik
