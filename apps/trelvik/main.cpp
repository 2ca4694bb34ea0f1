// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik: the station program. Builds the PC from the command-line options and runs the
// program in it, starting again on every restart, until the run ends.

#include <string.h>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "apps/trelvik/program_run.h"
#include "platform/display/render.h"
#include "platform/files/replacement_file.h"
#include "platform/frontend/sdl_audio_input.h"
#include "platform/frontend/sdl_keying_audio.h"
#include "platform/frontend/sdl_playback.h"
#include "platform/frontend/select/front_end_choice.h"
#include "platform/keying/key_line_safety.h"
#include "platform/pc/options.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/program_version.h"
#include "platform/pc/run_time_error.h"
#include "receive/recordings.h"
#include "station/station_folder.h"
#include "station/trelvik_conf.h"

namespace trelvik {
namespace {

enum class Ending { END_OF_RUN, AT_ONCE, SIGNAL, FAILURE };

// An end without its closing steps still writes the run's records; nobody may be there to
// answer a question about a failed write, so the first error is kept and told at the end.
class KeptError : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override {
        if (first == 0) first = errorNumber;
    }
    int first = 0;
};

// What the PC's text screen last showed, as it would stay on the terminal after the program:
// the rows up to the last one holding anything, without trailing blanks.
std::string screenText(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= Screen::ROWS; ++r) {
        std::string row;
        for (int c = 1; c <= Screen::COLUMNS; ++c) {
            row += cp437ToUtf8(screen.cell(r, c).character);
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The records of an end that skipped the closing steps; a failed write is the run's failure.
void writeRecordsOfAnEnd(ProgramRun& run, Pc& pc, bool logLines, std::string& failure) {
    pc.forceKeyUp();
    KeptError kept;
    run.writeEndRecords(logLines, kept);
    if (kept.first != 0) {
        failure = "the end-of-run records could not all be written (error " +
                  std::to_string(kept.first) + ")";
    }
}

Ending runUntilTheEnd(Pc& pc, std::string& failure) {
    try {
        for (;;) {
            try {
                ProgramRun run(pc);
                try {
                    run.start();
                } catch (const EndAtOnce&) {
                    // The contact's record is kept; ms-log.txt stays as the error left it.
                    writeRecordsOfAnEnd(run, pc, false, failure);
                    throw;
                } catch (const EndOnSignal&) {
                    writeRecordsOfAnEnd(run, pc, true, failure);
                    throw;
                }
            } catch (const RestartProgram&) {
                closeRun(pc);
            }
        }
    } catch (const EndOfRun&) {
        closeRun(pc);
        return Ending::END_OF_RUN;
    } catch (const EndAtOnce&) {
        closeRun(pc);
        return Ending::AT_ONCE;
    } catch (const EndOnSignal&) {
        closeRun(pc);
        return Ending::SIGNAL;
    } catch (const std::exception& error) {
        closeRun(pc);
        failure = error.what();
        return Ending::FAILURE;
    } catch (...) {
        closeRun(pc);
        failure = "unknown failure";
        return Ending::FAILURE;
    }
}

// --make-station: the folder made from the data files found beside the program.
int makeStation(const std::string& station) {
    const std::optional<std::filesystem::path> data = findDataFolder();
    if (!data) {
        std::cerr << "trelvik: no data files found in";
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        for (const auto& candidate : dataFolderCandidates(exe)) std::cerr << " " << candidate;
        std::cerr << "\n";
        return 2;
    }
    std::string error;
    if (!makeStationFolder(*data, station, error)) {
        std::cerr << "trelvik: " << error << "\n";
        return 2;
    }
    std::cout << "trelvik: station folder " << station << " made from " << data->string() << "\n";
    return 0;
}

// A PTT that may have stayed on is told after everything else, so that it stands last.
void tellPttProblem(const std::string& problem) {
    if (!problem.empty()) std::cerr << "trelvik: RIG: " << problem << "\n";
}

int exitStatus(Ending ending, Pc& pc, const std::string& failure) {
    switch (ending) {
        case Ending::END_OF_RUN:
            std::cout << screenText(pc.screen) << std::flush;
            return 0;
        case Ending::AT_ONCE:
            std::cout << screenText(pc.screen) << std::flush;
            if (!failure.empty()) std::cerr << "trelvik: " << failure << "\n";
            return 1;
        case Ending::SIGNAL:
            std::cerr << "trelvik: ended by " << ::strsignal(endSignal()) << "\n";
            if (!failure.empty()) std::cerr << "trelvik: " << failure << "\n";
            return 128 + endSignal();
        case Ending::FAILURE:
            std::cerr << "trelvik: " << failure << "\n";
            return 2;
    }
    return 2;
}

int trelvikMain(int argc, char** argv) {
    PlatformOptions options;
    std::string error;
    // The working folder is the station folder: its trelvik.conf comes before the command line.
    if (!parseStartOptions(argc, argv, ".", options, error)) {
        std::cerr << "trelvik: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << platformOptionsHelp("trelvik")
                  << "Every option but --help, --version and --make-station may also stand in\n"
                     "trelvik.conf in the station folder, one a line without its dashes\n"
                     "(name = value); the command line wins.\n";
        return 0;
    }
    if (options.version) {
        std::cout << versionText("trelvik");
        return 0;
    }
    if (!options.makeStation.empty()) return makeStation(options.makeStation);
    if (const std::string problem = rigOptionsProblem(options.rig); !problem.empty()) {
        std::cerr << "trelvik: " << problem << "\n";
        return 2;
    }
    installKeyLineSignalHandlers();
    FrontEndChoice choice = makeFrontEnd(options);
    if (!choice.frontEnd || !choice.clock) {
        std::cerr << "trelvik: " << (choice.error.empty() ? "no front end" : choice.error) << "\n";
        return 2;
    }
    // What a save or a recording killed half-way left, in every folder the run writes to (the
    // snapshot folder is the headless front end's own).
    for (const std::filesystem::path& folder :
         {std::filesystem::path("."), std::filesystem::path(RECORDINGS_FOLDER),
          driveFolder(options, ".", 'A'), driveFolder(options, ".", 'B')}) {
        removeStaleTemporaryFiles(folder);
    }
    Pc pc(*choice.clock, *choice.frontEnd, options);
    pc.audioOutputOpener = &openSdlKeyingAudio;  // --keying audio
    // A headless run sounds nowhere: its playback is kept, not heard.
    if (choice.frontEnd->name() != "headless") pc.audioPlaybackOpener = &openSdlPlayback;
    if (std::string problem; !pc.openAudioInput(&openSdlAudioInput, problem)) {
        std::cerr << "trelvik: " << problem << "\n";
        return 2;
    }
    std::string failure;
    // From here a signal ends the run in order: key up at once, then the records, then the end.
    endRunsInOrderOnSignals();
    Ending ending = runUntilTheEnd(pc, failure);
    const std::string pttProblem = pc.takePttOffAtTheEnd();
    try {
        choice.frontEnd->finish(pc.screen);
    } catch (const std::exception& finishError) {
        if (failure.empty()) failure = finishError.what();
    }
    if (choice.frontEnd->outputFailed() && ending != Ending::FAILURE) {
        // The messages naming what could not be written are on standard error already.
        std::cout << screenText(pc.screen) << std::flush;
        tellPttProblem(pttProblem);
        return 2;
    }
    const int status = exitStatus(ending, pc, failure);
    tellPttProblem(pttProblem);
    return status;
}

}  // namespace
}  // namespace trelvik

int main(int argc, char** argv) {
    const int status = trelvik::trelvikMain(argc, argv);
    // Everything is closed; the parent learns of the signal as if it had ended the process.
    trelvik::endBySignalIfAsked();
    return status;
}
