// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole terminal run through a headless script on the simulated clock: the station file's
// values, the program's end of run, and the keying recorded on COM1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logbook/qso_log.h"
#include "platform/files/files.h"
#include "platform/frontend/headless.h"
#include "platform/pc/program_exit.h"
#include "propagation/propagation_state.h"
#include "records/run_state.h"
#include "shell/end_of_run.h"
#include "terminal/run_terminal.h"
#include "testing/morse_decoder.h"
#include "tests/terminal/terminal_fixture.h"

namespace trelvik::test {

// The start of a contact from the main menu: the terminal, "I start", the partner EF2GH.
inline const std::string CONTACT = "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n";

// How runTerminal() was left: by EndOfRun, by RestartProgram, or in another way, which covers both
// EndAtOnce and a plain return.
enum class RunEnd { END_OF_RUN, RESTART, OTHER };

// The headless front end showing pictures as the terminal's does: in blocks.
class BlockPictureFrontEnd : public HeadlessFrontEnd {
  public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    bool picturesInBlocks() const override { return true; }
};

// One simulated machine for one script. The constructor parses the script and builds the machine,
// the test then adjusts the public members or plugs in other devices, run() plays the script to
// its end, and the accessors read what was left behind: key edges, records, log and snapshots.
class Scenario {
  public:
    // start: "YYYY-MM-DDTHH:MM:SS" UT.
    Scenario(const char* start, const std::string& script, bool picturesInBlocks = false)
        : clock_(utcOf(start)) {
        std::string error;
        std::vector<ScriptStep> steps;
        // A fatal assertion cannot be used in a constructor, so a script that does not parse marks
        // the test as failed but construction goes on.
        EXPECT_TRUE(parseScript(script, steps, error)) << error;
        if (picturesInBlocks) {
            frontEnd_ = std::make_unique<BlockPictureFrontEnd>(std::move(steps),
                                                               folder_.dir().string(), &clock_);
        } else {
            frontEnd_ = std::make_unique<HeadlessFrontEnd>(std::move(steps), folder_.dir().string(),
                                                           &clock_);
        }
        // The Pc is built on the clock and the front end, and the Console on the Pc, so the order
        // of these lines is fixed.
        pc_ = std::make_unique<Pc>(clock_, *frontEnd_);
        console_ = std::make_unique<Console>(*pc_);
        // These stand in for the station file. A test that needs another value changes it between
        // construction and run().
        station.myCall = "AB1CD";
        station.cwIdCall = "AB1CD";
        station.myLocator = "JO12AB";
        station.periodMinutes = 2.5f;
        station.msSpeedLpm = 1000;
        station.cwIdSpeedLpm = 120;
        station.msLogOn = 1;
        station.displayType = "VGA";
        // edges() looks at the same port; the two must stay together.
        station.keyingPortAddress = COM1_ADDRESS;
        // The macro is a string literal joined to "/data" at compile time, so the tables come from
        // the source tree and not from the scenario's folder.
        propagation.tables.dataDirectory = TRELVIK_SOURCE_DIR "/data";
    }

    RunEnd run() {
        // Anything a test puts into records before run() is lost here, while changes to station
        // are kept.
        records = TerminalRecords{};  // as the shell makes them at start-up
        runState_.station = station;
        // The records and the log setting are read when the hook is called, so it writes them as
        // they stand at the end of the run.
        hooks_.writeEndOfRunLog = [this] {
            writeEndOfRunLog(*console_, records, station.msLogOn, errors, EndOfRunKind::ABORTED);
        };
        // The key traps and the context below hold this local by reference, so they may fire only
        // while run() is active.
        ShellContext shell{*console_, runState_, errors, hooks_};
        defineProgramKeyTraps(pc_->keyboard);
        // Alt+X has four consecutive traps; each needs its handler and must also be switched on.
        for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
            pc_->keyboard.onKeyTrap(trap, [&shell] { endOfRun(shell); });
            pc_->keyboard.keyTrapOn(trap);
        }
        ErrorHandler& handler = errorHandler != nullptr ? *errorHandler : errors;
        TerminalContext context{*console_,  station,
                                records,    propagation,
                                handler,    [&shell] { endOfRun(shell); },
                                skedEditor, acknowledgementTones,
                                nullptr};
        RunEnd end = RunEnd::OTHER;
        // The ways out of the program arrive as exceptions thrown through runTerminal(). They are
        // turned into a value here so that a test can compare them.
        try {
            runTerminal(context);
        } catch (const EndOfRun&) {
            end = RunEnd::END_OF_RUN;
        } catch (const RestartProgram&) {
            end = RunEnd::RESTART;
        } catch (const EndAtOnce&) {
            end = RunEnd::OTHER;
        }
        return end;
    }

    const std::vector<KeyingEdge>& edges() {
        // The cast gives null if a test has put another kind of line on COM1. The check then
        // fails, and the static empty list keeps the returned reference valid.
        auto* line = dynamic_cast<RecordingKeyingLine*>(&pc_->keyingLine(COM1_ADDRESS));
        EXPECT_NE(line, nullptr);
        static const std::vector<KeyingEdge> none;
        return line ? line->edges() : none;
    }
    // Seconds since midnight UT of a recorded time.
    double secondsOfDay(std::int64_t micros) const {
        // Recorded times count from the start of the clock. With a start at 12:04:00, 60017000
        // gives 43440 + 60.017 = 43500.017, which is 17 ms after 12:05:00. Past midnight the count
        // begins again at 0.
        const std::int64_t utc = clock_.startUtcMicros() + micros;
        return static_cast<double>(utc % 86400000000LL) / 1e6;
    }
    std::vector<std::string> keyedTexts() {
        // Message and identification are keyed at different speeds, so the decoder gets both dot
        // lengths. They are in the records, which run() makes afresh, so call this after it.
        return decodeMorse(edges(), {records.timing.msDotMicros, records.timing.idDotMicros});
    }
    std::string screenRow(int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            // One char per cell with the screen's own character code, unlike the UTF-8 text of the
            // snapshots.
            text += static_cast<char>(pc_->screen.cell(row, column).character);
        }
        return text;
    }
    // Where the script's snapshots are (NAME.txt and NAME.png).
    const std::filesystem::path& snapDir() const { return folder_.dir(); }
    std::string logText() const {
        std::string text;
        readWholeFile(folder_.dir() / "ms-log.txt", text);
        return text;
    }
    // A snapshot the script took: 25 lines of 80 characters (UTF-8).
    std::vector<std::string> snapLines(const std::string& name) const {
        std::string text;
        readWholeFile(folder_.dir() / (name + ".txt"), text);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
            // The last line may lack its newline. A newline at the very end adds no empty line:
            // "a\nb\n" gives two lines.
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }
    // Columns first..last (1-based) of a snapshot row.
    std::string snapText(const std::string& name, int row, int first, int last) const {
        const auto lines = snapLines(name);
        // A row the snapshot does not have gives an empty text, so the caller's comparison fails
        // instead of reading out of range.
        if (row < 1 || row > static_cast<int>(lines.size())) return {};
        // Snapshots are UTF-8: count characters, not bytes.
        std::string out;
        int column = 0;
        const std::string& line = lines[static_cast<std::size_t>(row - 1)];
        for (std::size_t i = 0; i < line.size();) {
            // The first byte tells how many bytes the character has. The line character U+2500
            // starts with 0xE2, so its three bytes are taken together and count as one column.
            std::size_t length = 1;
            const unsigned char lead = static_cast<unsigned char>(line[i]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            ++column;
            if (column >= first && column <= last) out += line.substr(i, length);
            i += length;
        }
        return out;
    }
    SimulatedClock& clock() { return clock_; }
    Console& console() { return *console_; }
    Pc& pc() { return *pc_; }

    StationParameters station;
    TerminalRecords records;
    std::function<void()> skedEditor;
    std::function<void()> acknowledgementTones;
    PropagationState propagation;
    RecordingErrors errors;
    // Not owned: it must live until run() has returned. Null selects errors.
    ErrorHandler* errorHandler = nullptr;  // the terminal's handler instead of `errors`

  private:
    // Members are destroyed in reverse order, so the console and the Pc go before the front end,
    // the clock and the folder they are built on. Keep this order.
    StationFolder folder_;
    SimulatedClock clock_;
    std::unique_ptr<HeadlessFrontEnd> frontEnd_;
    std::unique_ptr<Pc> pc_;
    std::unique_ptr<Console> console_;
    RunState runState_;
    ProgramHooks hooks_;
};

}  // namespace trelvik::test
