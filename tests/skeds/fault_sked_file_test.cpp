// SPDX-License-Identifier: GPL-3.0-or-later
// The sked editor saving onto a full disk and into a read-only file or disk, with the
// program's own error handler: the operator's message, the old file as it was, and the
// program ending or going on as the handler decides.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/time/clock.h"
#include "shell/run_time_errors.h"
#include "skeds/sked_editor.h"
#include "skeds/sked_file.h"
#include "station/setup_par_file.h"
#include "testing/fault_small_disk.h"
#include "testing/file_bytes.h"
#include "testing/temporary_files.h"
#include "ui/console.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// LF line ends and blanks after the commas: a file the editor never writes itself, so any
// rewrite shows.
const std::string HAND_EDITED =
    "\"24-12.0100\", \"EARLY\", \"144\", 1000, 1000, \"A\", \"JO65 early\"\n"
    "\"24-12.0500\", \"LATE\", \"144\", 950, 800, \"B\", \"KP20LE 4*17EL 1KW\"\n";

const std::string OLDER_BACKUP = "\"23-12.2200\",\"OLDER\",\"432\",0,0,\"\",\"\"\r\n";

struct EditorRun {
    bool endedAtOnce = false;
    SkedEditorExit exit = SkedEditorExit::ENDED;
    std::string screen;       // the last screen, rows joined by newlines
    std::string errorScreen;  // the screens the error handler left, one after the other
};

std::string screenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::ROWS; ++row) {
        for (int column = 1; column <= Screen::COLUMNS; ++column) {
            text += static_cast<char>(screen.cell(row, column).character);
        }
        text += '\n';
    }
    return text;
}

// The program's handler, with what it showed kept: snapshots cannot be written while the
// disk is made to fail.
class WatchedErrors : public ErrorHandler {
  public:
    WatchedErrors(Console& console, std::string& seen)
        : handler_(console), screen_(console.screen()), seen_(seen) {}
    void handleRunTimeError(int errorNumber) override {
        handler_.missingFileKind = missingFileKind;
        handler_.handleRunTimeError(errorNumber);
        seen_ += screenText(screen_);
    }

  private:
    RunTimeErrorHandler handler_;
    Screen& screen_;
    std::string& seen_;
};

// Runs the editor in dir with the program's error handler, at 03:00 UT on 24 December; the
// script's snapshots go to snaps.
EditorRun runEditor(const fs::path& dir, const std::string& script, const fs::path& snaps) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(parseScript(script, steps, error)) << error;
    std::int64_t start = 0;
    EXPECT_TRUE(parseClockStart("2026-12-24T03:00:00", start));
    SimulatedClock clock(start);
    HeadlessFrontEnd frontEnd(steps, snaps.string(), &clock);
    Pc pc(clock, frontEnd);
    Console console(pc);
    EditorRun run;
    WatchedErrors errors(console, run.errorScreen);
    StationParameters station;
    station.myCall = "OH2XYZ";
    station.stationMsSpeedLpm = 1200;
    TerminalRecords terminal;
    PropagationState propagation;
    SkedHandOver handOver;
    SkedEditorContext context{console, errors, station, terminal, propagation, handOver, dir};
    try {
        run.exit = runSkedEditor(context);
    } catch (const EndAtOnce&) {
        run.endedAtOnce = true;
    }
    run.screen = screenText(pc.screen);
    return run;
}

const std::string WRITE_PROTECT = "Write protect ON!. Not able to save anything on the diskette!";

class SkedSaveFault : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("trelvik-sked-fault-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        injectWriteFailure(0);
        fs::remove_all(dir);
    }
    // The station file the editor reads first, and the hand-edited sked file.
    void writeStationFolder(const fs::path& folder) const {
        StationParameters station;
        station.myCall = "OH2XYZ";
        ASSERT_EQ(saveStationParameters(station, folder), 0);
        std::ofstream(folder / "MS-SKEDS.TXT", std::ios::binary) << HAND_EDITED;
    }
    fs::path dir;
};

// The disk fills while the list is written at the end of the editor: " Disk full!", a key, the
// program going on, the old file whole.
TEST_F(SkedSaveFault, FullDiskShowsDiskFullAndGoesOnWithTheOldFileWhole) {
    test::SmallDisk disk("skeds", 64 * 1024);
    struct Case {
        const char* name;
        fs::path folder;
        bool realDisk;
    };
    std::vector<Case> cases{{"injected", dir, false}};
    if (disk.available()) cases.push_back({"small disk", disk.dir(), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStationFolder(c.folder);
        std::ofstream(c.folder / "MS-SKED.BAK", std::ios::binary) << OLDER_BACKUP;
        if (c.realDisk) {
            disk.fill();
        } else {
            injectWriteFailure(ENOSPC);
        }
        // The backup may fail too on the real disk: a key goes on to the save.
        const EditorRun run = runEditor(c.folder, "key End\nkey Enter\nkey Enter\n", dir / "snaps");
        injectWriteFailure(0);
        EXPECT_FALSE(run.endedAtOnce);
        EXPECT_EQ(run.exit, SkedEditorExit::ENDED);
        EXPECT_NE(run.errorScreen.find(" Disk full!"), std::string::npos) << run.errorScreen;
        EXPECT_EQ(test::fileBytes(c.folder / "MS-SKEDS.TXT"), HAND_EDITED);
        EXPECT_EQ(test::temporaryFilesIn(c.folder), std::vector<std::string>{});
        SkedList list;
        EXPECT_EQ(loadSkedFile(list, c.folder).result, SkedLoadResult::LOADED);
        EXPECT_EQ(list.count(), 2);
        // The copy did not fit either: the older backup stays whole.
        EXPECT_EQ(test::fileBytes(c.folder / "MS-SKED.BAK"), OLDER_BACKUP);
        EXPECT_EQ(test::temporaryFilesIn(c.folder), std::vector<std::string>{});
    }
    if (!disk.available()) std::cout << "[ note ] " << disk.why() << "; the injected case ran\n";
}

// A read-only sked file or disk: the write-protect message, a key, and the editor ends as
// usual, the program going on; the file as it was.
TEST_F(SkedSaveFault, ReadOnlyFileOrDiskShowsWriteProtectAndGoesOn) {
    // The sked file made read-only.
    writeStationFolder(dir);
    ::chmod((dir / "MS-SKEDS.TXT").c_str(), 0444);
    EditorRun run = runEditor(dir, "key End\nsnap protect\nkey Enter\n", dir / "snaps");
    EXPECT_NE(test::fileBytes(dir / "snaps" / "protect.txt").find(WRITE_PROTECT),
              std::string::npos);
    EXPECT_FALSE(run.endedAtOnce);
    EXPECT_EQ(run.exit, SkedEditorExit::ENDED);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), HAND_EDITED);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKED.BAK"), HAND_EDITED) << "the backup was still made";

    // The whole disk read-only (where a small file system can be mounted).
    test::SmallDisk disk("skeds-ro", 64 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why() << " (the read-only file was tested)";
    writeStationFolder(disk.dir());
    ASSERT_TRUE(disk.makeReadOnly());
    // The backup fails first ("Backup not made"), a key, then the save.
    run = runEditor(disk.dir(), "key End\nsnap backup\nkey Enter\nsnap protect\nkey Enter\n",
                    dir / "snaps");
    EXPECT_NE(test::fileBytes(dir / "snaps" / "backup.txt").find("Backup not made: "),
              std::string::npos);
    EXPECT_NE(test::fileBytes(dir / "snaps" / "protect.txt").find(WRITE_PROTECT),
              std::string::npos);
    EXPECT_FALSE(run.endedAtOnce);
    EXPECT_EQ(run.exit, SkedEditorExit::ENDED);
    EXPECT_EQ(test::fileBytes(disk.dir() / "MS-SKEDS.TXT"), HAND_EDITED);
}

}  // namespace
}  // namespace trelvik
