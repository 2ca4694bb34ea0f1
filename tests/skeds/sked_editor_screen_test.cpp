// SPDX-License-Identifier: GPL-3.0-or-later
// The editor driven by headless scripts on the simulated clock, read from its snapshots.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/headless.h"
#include "platform/pc/devices.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/time/clock.h"
#include "skeds/sked_editor.h"
#include "skeds/sked_file.h"
#include "skeds/sked_print.h"
#include "station/setup_par_file.h"
#include "testing/fault_small_disk.h"
#include "testing/file_bytes.h"
#include "ui/console.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Runs the sked editor from key scripts on a simulated clock set to 24 December 2026 and checks
// its snapshots, the files it leaves and the records it hands over. A test writes a sked file,
// calls run() with a time and a script, then reads snap() or skedsOnDisk(). Each run() builds a
// new PC and console, while station, terminal and propagation records belong to the fixture and
// carry over. Printer output is appended to a string that must outlive the PC holding the printer.
// The last two tests check the printed list alone.
struct RecordingPrinter : Printer {
    explicit RecordingPrinter(std::string& sink) : out(sink) {}
    int print(std::string_view bytes) override {
        out += bytes;
        return 0;
    }
    std::string& out;
};

// Shows nothing on the screen, so an error text found there was written by the editor. 53 and 62
// end the run with EndAtOnce; other numbers return and let the editor go on.
struct RecordingErrors : ErrorHandler {
    void handleRunTimeError(int errorNumber) override {
        numbers.push_back(errorNumber);
        if (errorNumber == 53 || errorNumber == 62) throw EndAtOnce{};
    }
    std::vector<int> numbers;
};

class SkedEditorScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("trelvik_sked_editor_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        station.myCall = "OH2XYZ";
        station.stationMsSpeedLpm = 1200;
        ASSERT_EQ(saveStationParameters(station, dir), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Written through saveSkedFile, so the bytes are in the program's own form and a test can
    // compare the file before and after a run byte for byte.
    void writeSkeds(const std::vector<SkedRecord>& skeds) {
        SkedList list;
        list.skeds = skeds;
        ASSERT_EQ(saveSkedFile(list, dir), 0);
    }
    SkedList skedsOnDisk() {
        SkedList list;
        EXPECT_EQ(loadSkedFile(list, dir).result, SkedLoadResult::LOADED);
        return list;
    }

    // Runs the editor at a UT time of 2026-12-24 with a script; the last screen is kept.
    SkedEditorExit run(const std::string& time, const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(parseScript(script, steps, error)) << error;
        std::int64_t start = 0;
        EXPECT_TRUE(parseClockStart("2026-12-24T" + time, start));
        SimulatedClock clock(start);
        HeadlessFrontEnd frontEnd(steps, (dir / "snaps").string(), &clock);
        PlatformOptions options;
        // Unless a test names a folder, drives A: and B: are folders under dir and are removed
        // with it. SetUp creates neither, so each test decides whether they exist.
        options.driveA = driveA.empty() ? (dir / "floppy").string() : driveA.string();
        options.driveB = driveB.empty() ? (dir / "drive-b").string() : driveB.string();
        Pc pc(clock, frontEnd, options);
        pc.printer = std::make_unique<RecordingPrinter>(printed);
        Console console(pc);
        SkedEditorContext context{console, errors, station, terminal, propagation, handOver, dir};
        SkedEditorExit exit = SkedEditorExit::ENDED;
        // exit keeps ENDED when EndAtOnce is thrown, so this flag tells the two endings apart. It
        // is reset because a test may call run() several times.
        endedAtOnce = false;
        try {
            exit = runSkedEditor(context);
        } catch (const EndAtOnce&) {
            endedAtOnce = true;
        }
        // Index 0 is an empty string, so that finalScreen[13] is screen row 13; snap() counts the
        // same way. The cells are copied here because the PC is gone once run() returns.
        finalScreen.assign(1, "");
        for (int row = 1; row <= Screen::ROWS; ++row) {
            std::string line;
            for (int column = 1; column <= Screen::COLUMNS; ++column) {
                line += static_cast<char>(pc.screen.cell(row, column).character);
            }
            finalScreen.push_back(line);
        }
        return exit;
    }

    // Rows 1..25 of a snapshot (UTF-8).
    std::vector<std::string> snap(const std::string& name) {
        std::ifstream in(dir / "snaps" / (name + ".txt"));
        std::vector<std::string> rows(1);
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        EXPECT_EQ(rows.size(), 26u) << name;
        // 25 rows and the unused index 0 make 26. A missing snapshot fails the check above, and
        // resize keeps an index like rows[23] valid all the same.
        rows.resize(26);
        return rows;
    }

    fs::path dir;
    fs::path driveA;  // empty: dir/floppy
    fs::path driveB;  // empty: dir/drive-b
    StationParameters station;
    TerminalRecords terminal;
    PropagationState propagation;
    SkedHandOver handOver;
    RecordingErrors errors;
    std::string printed;
    bool endedAtOnce = false;
    std::vector<std::string> finalScreen;
};

// The start hour picks the situation: 00:00 lies before both skeds, 03:00 between them, so that
// LATE is next, and 06:00 after both.
const SkedRecord EARLY{"24-12.0100", "EARLY", "144", 1000, 1000, "A", "JO65 early"};
const SkedRecord LATE{"24-12.0500", "LATE", "144", 950, 800, "B", "KP20LE 4*17EL 1KW"};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(SkedEditorScreen, OpensOnTheNextSkedAndEndMakesTheBackup) {
    writeSkeds({EARLY, LATE});
    const std::string before = test::fileBytes(dir / "MS-SKEDS.TXT");
    EXPECT_EQ(run("03:00:00", "snap open\nkey End\n"), SkedEditorExit::ENDED);
    const auto rows = snap("open");
    EXPECT_TRUE(contains(rows[1], " 2 skeds in file"));
    EXPECT_TRUE(contains(rows[1], "METEOR-SCATTER SKED EDITOR"));
    EXPECT_TRUE(contains(rows[1], "24-12-2026"));
    // The length counts UTF-8 bytes: the arrow takes three, so 45 bytes are 43 screen columns.
    EXPECT_EQ(rows[4].substr(0, 45), " \u25BA24-12.0500  LATE        144   950   800  ");
    EXPECT_TRUE(contains(rows[4], "B    KP20LE 4*17EL 1KW"));
    EXPECT_TRUE(rows[5].find_first_not_of(' ') == std::string::npos);  // no wrap to the first
    EXPECT_TRUE(contains(rows[23], "F1=Add F2=Change F3=Delete F4=Find F5=Count F6=Sort End=Exit"));
    EXPECT_FALSE(contains(rows[23], "F8=Select"));  // not from an idle terminal
    EXPECT_EQ(test::fileBytes(dir / "MS-SKED.BAK"), before);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), before);
    EXPECT_FALSE(endedAtOnce);
}

TEST_F(SkedEditorScreen, NoSkedsComingUpFromTheIdleTerminal) {
    writeSkeds({EARLY, LATE});
    // At 06:00 both skeds are past. The phase decides what follows: idle gives a message to
    // confirm and then the list, outside goes straight to the last sked.
    terminal.state.phase = PHASE_IDLE;
    run("06:00:00", "snap waiting\nkey Enter\nsnap list\nkey End\n");
    EXPECT_TRUE(contains(snap("waiting")[15], " No skeds coming up! "));
    const auto rows = snap("list");
    EXPECT_TRUE(contains(rows[4], "LATE"));
    EXPECT_TRUE(contains(rows[23], "F8=Select"));
    // From the main menu the last sked is shown without the message.
    terminal.state.phase = PHASE_OUTSIDE;
    run("06:00:00", "snap menu\nkey End\n");
    EXPECT_TRUE(contains(snap("menu")[4], "LATE"));
}

TEST_F(SkedEditorScreen, AddRefusesATimeAlreadyTaken) {
    writeSkeds({EARLY, LATE});
    // The digits 24120100 stand for 24-12.0100, the time EARLY holds. Enter confirms the refusal,
    // and the count on disk stays 2.
    run("03:00:00", "key F1\ntype 24120100\nsnap refused\nkey Enter\nkey End\n");
    EXPECT_TRUE(contains(snap("refused")[4], " *YOU HAVE A SKED AT THAT TIME!*"));
    EXPECT_EQ(skedsOnDisk().count(), 2);
}

TEST_F(SkedEditorScreen, AddTakesTheStationSpeedAndNeedsAThreeDigitBand) {
    writeSkeds({EARLY, LATE});
    run("03:00:00",
        "key F1\ntype 25120300\ntype dl1abc\nkey Enter\n"
        "type 50\nkey Enter\n"    // refused: the band needs three characters
        "type 144\n"              // the field is full and ends by itself
        "key Enter\n"             // which the Enter after it only confirms
        "key Enter\nkey Enter\n"  // speed and rx speed left empty
        "type a\nkey Enter\ntype JO65 test\nkey Enter\nsnap added\nkey End\n");
    const SkedList list = skedsOnDisk();
    ASSERT_EQ(list.count(), 3);
    const SkedRecord& added = list.skeds[2];  // sorted by date: last
    // Digits typed without punctuation are stored as 25-12.0300, and the call in capitals, while
    // the info text keeps its case. Empty speeds take stationMsSpeedLpm, 1200 from SetUp.
    EXPECT_EQ(added.dateTime, "25-12.0300");
    EXPECT_EQ(added.call, "DL1ABC");
    EXPECT_EQ(added.freq, "144");
    EXPECT_EQ(added.speed, 1200);
    EXPECT_EQ(added.rxsp, 1200);
    EXPECT_EQ(added.str, "A");
    EXPECT_EQ(added.info, "JO65 test");
    EXPECT_TRUE(contains(snap("added")[4], "DL1ABC"));  // shown on top
}

TEST_F(SkedEditorScreen, AddIsRefusedWhenTheFileIsFull) {
    // Copies of one record fill the list to SKED_CAPACITY, 401 going by the message. F1 is tried
    // twice to show that the editor still works after a refusal.
    std::vector<SkedRecord> full(SKED_CAPACITY, EARLY);
    writeSkeds(full);
    const std::string before = test::fileBytes(dir / "MS-SKEDS.TXT");
    run("03:00:00", "key F1\nsnap full\nkey Enter\nkey F1\nkey Enter\nkey End\n");
    EXPECT_TRUE(contains(snap("full")[4], " *SKED FILE FULL: 401 SKEDS!*"));
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), before);
}

TEST_F(SkedEditorScreen, DeleteAndFind) {
    writeSkeds({EARLY, LATE, {"26-12.0000", "DL1AB", "432", 1000, 1000, "C", ""}});
    // The search by call finds LATE from small letters. Right then picks another field, where 999
    // ends by itself once three characters are in, so no Enter comes before the snapshot. The
    // first F3 is answered n and deletes nothing; the second, after Down, removes LATE.
    run("00:00:00",
        "key F4\nkey Enter\ntype late\nkey Enter\nsnap found\n"
        "key F4\nkey Right\nkey Enter\ntype 999\nsnap notfound\nkey Enter\nkey Enter\n"
        "key F3\ntype n\nkey Enter\nkey Down\nkey F3\ntype y\nkey Enter\nsnap deleted\n"
        "key End\n");
    EXPECT_TRUE(contains(snap("found")[4], "LATE"));
    EXPECT_TRUE(contains(snap("notfound")[22], "Not found!"));
    const SkedList list = skedsOnDisk();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.skeds[0].call, "EARLY");
    EXPECT_EQ(list.skeds[1].call, "DL1AB");  // LATE went; "n" kept it at first
    EXPECT_TRUE(contains(snap("deleted")[1], " 2 skeds in file"));
}

TEST_F(SkedEditorScreen, ChangeAcceptsATwoDigitBand) {
    writeSkeds({EARLY, LATE});
    // Two Enters keep date and call. Typing 50 over 144 leaves 504, and Delete takes the 4 away,
    // so 50 is stored; Add would refuse two characters here. The last four Enters keep the
    // remaining fields.
    run("03:00:00",
        "key F2\nkey Enter\nkey Enter\ntype 50\nkey Delete\nkey Enter\n"
        "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey End\n");
    const SkedList list = skedsOnDisk();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.skeds[1].call, "LATE");
    EXPECT_EQ(list.skeds[1].freq, "50");
    EXPECT_EQ(list.skeds[1].speed, 950);  // kept
    EXPECT_EQ(list.skeds[1].info, LATE.info);
}

TEST_F(SkedEditorScreen, SortAndCountOnTheScreen) {
    writeSkeds({EARLY, LATE, {"26-12.0000", "DL1AB", "432", 1000, 1000, "C", ""}});
    // For F6, three steps right from date&time reach the speed. F5 starts at the call, so two
    // steps reach the same field.
    run("00:00:00",
        "key F6\nsnap choose\nkey Right\nsnap call\nkey Right\nkey Right\nkey Enter\nsnap sorted\n"
        "key F5\nkey Right\nkey Right\nkey Enter\ntype 950\nkey Enter\nsnap counted\nkey Enter\n"
        "key End\n");
    // The field's whole name, and a shorter one covering it.
    EXPECT_TRUE(contains(snap("choose")[22], "date&time")) << snap("choose")[22];
    EXPECT_TRUE(contains(snap("call")[22], "call     ")) << snap("call")[22];
    const auto sorted = snap("sorted");
    EXPECT_TRUE(contains(sorted[4], "LATE"));  // 950 before 1000
    EXPECT_TRUE(contains(sorted[5], "EARLY") || contains(sorted[5], "DL1AB"));
    const auto counted = snap("counted");
    EXPECT_TRUE(contains(counted[21], "Found:950"));
    EXPECT_TRUE(contains(counted[22], " 1 pcs"));
    // One sked of three has the speed 950: 100 / 3, shown as 33.
    EXPECT_TRUE(contains(counted[23], " 33 %"));
}

TEST_F(SkedEditorScreen, SelectHandsTheSkedToTheTerminal) {
    writeSkeds({EARLY, {"24-12.0500", "DL1ABC/P", "144", 0, 0, "R", "KP20LE 4*17EL 1KW"}});
    const std::string before = test::fileBytes(dir / "MS-SKEDS.TXT");
    terminal.state.phase = PHASE_IDLE;
    station.antennaGainDbd = 10.0f;
    // Set to 1500 so that a change shows: this sked has 0 for both speeds, and selecting it puts
    // 1000 here, not the 1200 of stationMsSpeedLpm.
    station.msSpeedLpm = 1500;
    EXPECT_EQ(run("03:00:00", "key F8\n"), SkedEditorExit::SELECTED);
    EXPECT_EQ(terminal.state.partnerCall, "DL1ABCP");
    EXPECT_EQ(terminal.state.skedInfoLine, "24-12.0500 DL1ABC/P 144 0 0 R KP20LE 4*17EL 1KW");
    EXPECT_EQ(terminal.state.skedIsSsb, 0);
    EXPECT_EQ(terminal.state.partnerLocatorKnown, 1);
    // 24-12.0500 is split into a time with seconds and a month-first date. The sked holds no year;
    // 2026 is the clock's.
    EXPECT_EQ(terminal.run.skedStartTime, "05:00:00");
    EXPECT_EQ(terminal.run.skedStartDate, "12-24-2026");
    EXPECT_EQ(terminal.entry.fieldNumber, FIELD_CALL);
    EXPECT_EQ(station.msSpeedLpm, 1000);
    EXPECT_EQ(propagation.path.partnerLocator, "KP20LE");
    EXPECT_GT(propagation.path.qrbKm, 0);
    // Gain and power come out of the info text: 4*17EL gives 20.264 dBd and 1KW gives 1000 W. The
    // radiated power follows from both: 10^2.0264 is about 106.3, times 1 kW.
    EXPECT_NEAR(propagation.partner.partnerGainDbd, 20.264f, 0.001f);
    EXPECT_FLOAT_EQ(propagation.partner.partnerPowerW, 1000.0f);
    EXPECT_FLOAT_EQ(handOver.partnerErpKw, 106.3f);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), before);  // Select does not save
}

TEST_F(SkedEditorScreen, SelectIsNotOfferedOnceAContactIsSetUp) {
    writeSkeds({LATE});
    terminal.state.phase = PHASE_IDLE;
    // The idle phase alone would offer F8; these two flags take it away. The key then selects
    // nothing, and the script needs End to leave.
    terminal.state.iStart = true;
    terminal.state.startAnswered = true;
    EXPECT_EQ(run("03:00:00", "key F8\nsnap after\nkey End\n"), SkedEditorExit::ENDED);
    EXPECT_FALSE(contains(snap("after")[23], "F8=Select"));
    EXPECT_TRUE(terminal.state.partnerCall.empty());
}

TEST_F(SkedEditorScreen, MenuPrintsAndBacksUpToTheDriveFolders) {
    writeSkeds({EARLY, LATE});
    fs::create_directories(dir / "floppy");
    std::ofstream(dir / "MS-LOG.TXT", std::ios::binary) << "log line\r\n";
    std::ofstream(dir / "trelvik.adi", std::ios::binary) << "<EOH>\r\n";
    std::ofstream(dir / "pings.tsv", std::ios::binary) << "time\tlength\n";
    // B opens the menu. The lower-case s does not leave it, as the snapshot after it shows; then 2
    // prints, 3 copies to A: and 4 to B:.
    run("03:00:00",
        "key B\nsnap menu\nkey s\nsnap still\nkey 2\nkey 3\nkey 4\nsnap done\nkey End\n");
    EXPECT_TRUE(contains(snap("menu")[5], " MS SKEDS  "));
    EXPECT_TRUE(contains(snap("menu")[7], " S........to Edit skeds"));
    EXPECT_TRUE(contains(snap("still")[13], " End......Exit editor"));
    SkedList list;
    list.skeds = {EARLY, LATE};
    EXPECT_EQ(printed, skedPrintText(list, "OH2XYZ", "12-24-2026"));
    // B: did not exist yet: its folder is made, as a fresh diskette takes files at once.
    for (const char* drive : {"floppy", "drive-b"}) {
        SCOPED_TRACE(drive);
        EXPECT_EQ(test::fileBytes(dir / drive / "MS-SKEDS.TXT"),
                  test::fileBytes(dir / "MS-SKEDS.TXT"));
        EXPECT_EQ(test::fileBytes(dir / drive / "MS-LOG.TXT"), "log line\r\n");
        EXPECT_EQ(test::fileBytes(dir / drive / "trelvik.adi"), "<EOH>\r\n");
        EXPECT_EQ(test::fileBytes(dir / drive / "pings.tsv"), "time\tlength\n");
    }
    EXPECT_TRUE(contains(snap("done")[13], " End......Exit editor")) << "no failure to confirm";
}

TEST_F(SkedEditorScreen, AFailedBackupSaysWhyAndWhereTheDriveIs) {
    writeSkeds({EARLY, LATE});
    std::ofstream(dir / "plain-file") << "in the way";
    test::SmallDisk disk("backup", 64 * 1024);
    struct Case {
        const char* name;
        fs::path drive;
        bool fill;             // the disk full before the backup
        std::size_t logBytes;  // a log larger than the disk fits only in part
        const char* skedLine;  // row 4 and row 5 of the report
        const char* logLine;
    };
    const char* NO_SPACE = "No space left on device";
    // plain-file is an ordinary file, so no folder A can be made under it, whatever room the disk
    // has.
    std::vector<Case> cases = {
        {"no folder can be made there", dir / "plain-file" / "A", false, 10,
         "MS-SKEDS.TXT not copied to A: Not a directory",
         "MS-LOG.TXT not copied to A: Not a directory"},
    };
    // The 256 KiB log is four times the size of the disk, while the sked file still fits. The
    // full-disk case comes last because nothing empties the disk again.
    if (disk.available()) {
        cases.push_back({"a log larger than the disk", disk.dir(), false, 256 * 1024,
                         "MS-SKEDS.TXT copied to A:", "MS-LOG.TXT not copied to A: "});
        cases.push_back({"a full disk", disk.dir(), true, 10,
                         "MS-SKEDS.TXT not copied to A: ", "MS-LOG.TXT not copied to A: "});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshot names are the same in each pass; without this, one from the pass before could
        // be read as the new one.
        fs::remove_all(dir / "snaps");
        std::ofstream(dir / "MS-LOG.TXT", std::ios::binary | std::ios::trunc)
            << std::string(c.logBytes, 'x');
        if (c.fill) disk.fill();
        driveA = c.drive;
        run("03:00:00", "key B\nkey 3\nsnap failed\nkey Enter\nsnap menu\nkey End\n");
        const auto failed = snap("failed");
        EXPECT_TRUE(contains(failed[1], " Backup in progress....wait!"));
        EXPECT_TRUE(contains(failed[3], c.skedLine)) << failed[3];
        EXPECT_TRUE(contains(failed[4], c.logLine)) << failed[4];
        if (c.drive == disk.dir()) {
            EXPECT_TRUE(contains(failed[4], NO_SPACE)) << failed[4];
        }
        EXPECT_TRUE(contains(failed[5], " A: is ")) << failed[5];
        EXPECT_TRUE(contains(failed[7], " Press any key.")) << failed[7];
        EXPECT_TRUE(contains(snap("menu")[13], " End......Exit editor"));
        EXPECT_FALSE(fs::exists(c.drive / "MS-LOG.TXT")) << "nothing half-copied is left";
        EXPECT_FALSE(fs::exists(c.drive / "MS-LOG.TXT.tmp"));
    }
    if (!disk.available()) std::cout << "[ note ] " << disk.why() << "; no small disk tried\n";
}

TEST_F(SkedEditorScreen, BadFilesAreReportedAndLeftUntouched) {
    std::string many;
    // One record more than the list holds: 402 lines for a capacity of 401.
    for (int i = 0; i < SKED_CAPACITY + 1; ++i)
        many += "\"01-01.0000\",\"A\",\"144\",0,0,\"\",\"\"\r\n";
    std::ofstream(dir / "MS-SKEDS.TXT", std::ios::binary) << many;
    EXPECT_EQ(run("03:00:00", "snap report\nkey Enter\n"), SkedEditorExit::NOT_LOADED);
    EXPECT_TRUE(contains(snap("report")[13], "more than 401 skeds"));
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), many);

    // The record breaks off after four of its seven fields. The run ends by exception, so the
    // message is read from finalScreen and not from a snapshot.
    const std::string cut = "\"12-08.0230\",\"DL1ABC\",\"144\",1000";
    std::ofstream(dir / "MS-SKEDS.TXT", std::ios::binary | std::ios::trunc) << cut;
    run("03:00:00", "key End\n");
    EXPECT_TRUE(endedAtOnce);
    EXPECT_TRUE(contains(finalScreen[12], "File missing:"));
    EXPECT_TRUE(contains(finalScreen[13], "MS-SKEDS.TXT file is corrupted"));
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), cut);

    // A missing file gets a different text from a damaged one, and the editor must not create it
    // on the way out.
    fs::remove(dir / "MS-SKEDS.TXT");
    run("03:00:00", "key End\n");
    EXPECT_TRUE(endedAtOnce);
    EXPECT_TRUE(contains(finalScreen[13], "MS-SKEDS.TXT file is NOT found"));
    EXPECT_FALSE(fs::exists(dir / "MS-SKEDS.TXT"));
}

// The date goes in month first and is printed day first. In the expected text a hex escape must
// not be followed directly by a hex digit, which would be read as part of it.
TEST(SkedPrint, EmptyFileGivesTitlesAndHeadingOnly) {
    EXPECT_EQ(skedPrintText(SkedList{}, "OH2XYZ", "12-24-2026"),
              "\x0E  METEOR-SCATTER SCHEDULES\r\n"
              "\x0E\x1B:  OH2XYZ. On 24-12-2026:  0 schedules\r\n"
              "\r\n"
              "    DD-MM TIME   CALL    FREQ  SPEED RXSPD STR   INFO\r\n"
              "\r\n");
}

TEST(SkedPrint, SkedLinesAtTheirColumns) {
    SkedList list;
    // In the first record the call starts at column 17 and the band at 27, ten columns later.
    // LONGCALL/P/MM has 13 characters and ends at 29, so the line breaks and the speed digit 0
    // lands at column 33, under the 1 of 1000.
    list.skeds = {{"12-08.0230", "DL1ABC", "144", 1000, 800, "A", "KP20LE"},
                  {"1-1.0000", "LONGCALL/P/MM", "", 0, 0, "", ""}};
    const std::string text = skedPrintText(list, "X", "01-02-2027");
    EXPECT_NE(text.find("\r\n    12-08.0230  DL1ABC    144   1000  800   A    KP20LE\r\n"),
              std::string::npos);
    // A field running past the next column pushes the rest to a new line, as tabs do.
    EXPECT_NE(text.find("    1-1.0000    LONGCALL/P/MM\r\n" + std::string(31, ' ') + " 0     0 "),
              std::string::npos);
}

}  // namespace
}  // namespace trelvik
