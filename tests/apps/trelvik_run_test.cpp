// SPDX-License-Identifier: GPL-3.0-or-later
// The real trelvik binary run headless in a station folder made from the data files.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/wav_file.h"
#include "testing/file_bytes.h"
#include "testing/ping_model.h"
#include "testing/synthetic_period.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process in a throwaway station folder and judges it by exit
// status, standard output and the files it leaves. A test first shapes the station folder, then
// passes a script of keys, clicks, waits and snapshots, and reads the snapshots back as text rows.
// The scripted runs start their clock at 12:04:00, so the times in scripts, closing lines and
// recordings can be worked out beforehand. The fixture's folders are shared by the runs of one
// test: a later run sees what an earlier one left, unless the test removes it.
struct RunResult {
    // Stays -1 for a child that did not exit by itself, for instance one ended by a signal, so a
    // crash matches none of the statuses the tests expect.
    int exitCode = -1;
    std::string out;
};

// The characters of a UTF-8 snapshot line from a 1-based column, counted in characters.
std::string columns(const std::string& line, int column, int count) {
    std::string out;
    int at = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 1;
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
        } else if (c >= 0xC0) {
            length = 2;
        }
        // Counted before the comparison, so the first character has column 1.
        ++at;
        if (at >= column && at < column + count) out += line.substr(i, length);
        i += length;
    }
    return out;
}

// Gives every test its own folder tree: the station is the child's working directory, while
// script, captured output and snapshots lie beside it under root, so that they do not mix with the
// station's files.
class TrelvikRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root = fs::temp_directory_path() / ("trelvik-app-" + std::to_string(seed()));
        station = root / "station";
        snaps = root / "snaps";
        fs::create_directories(station);
        // Copies only the regular files at the top of data, not its subfolders. The setup file
        // comes from data/default, so a test that needs it calls stationFile first, and the test
        // of the missing file simply does not.
        for (const auto& entry : fs::directory_iterator(fs::path(TRELVIK_SOURCE_DIR) / "data")) {
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), station / entry.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes SETUP.PAR from the default one with another display type. The search includes the
    // line ends, so only a line that is exactly VGA matches, and at + 2 skips the leading CR LF so
    // that just the three letters are replaced. The file is written afresh, so a test may call
    // this again to change the display. A failed assertion here leaves only this helper, not the
    // test that called it.
    void stationFile(const std::string& displayType) {
        std::string text =
            trelvik::test::fileBytes(fs::path(TRELVIK_SOURCE_DIR) / "data/default/SETUP.PAR");
        std::size_t at = text.find("\r\nVGA\r\n");
        ASSERT_NE(at, std::string::npos);
        text.replace(at + 2, 3, displayType);
        // Binary mode keeps the CR LF line ends as they were read.
        std::ofstream(station / "SETUP.PAR", std::ios::binary) << text;
    }

    // The usual way to run: headless, on the fixed clock, with the snapshots going to snaps. Tests
    // that need other options write their own script file and call runBinary.
    RunResult run(const std::string& script, const std::vector<std::string>& environment = {}) {
        fs::path scriptFile = root / "script.txt";
        std::ofstream(scriptFile) << script;
        return runBinary({"--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
                          scriptFile.string(), "--snap-dir", snaps.string()},
                         environment);
    }

    // Starts the program with fork and exec, waits for it to end and collects status and output.
    // Only standard output is captured; standard error stays that of the test.
    RunResult runBinary(const std::vector<std::string>& options,
                        const std::vector<std::string>& environment = {}) {
        fs::path outFile = root / "stdout.txt";
        std::vector<std::string> args = {std::string(TRELVIK_BINARY_DIR) + "/trelvik"};
        args.insert(args.end(), options.begin(), options.end());
        // A copy that can be written to, since putenv takes a char pointer and keeps it without
        // copying the text. The strings therefore have to live until execv has passed the
        // environment on.
        std::vector<std::string> settings = environment;
        pid_t pid = fork();
        if (pid == 0) {
            // The child leaves with _exit, so it runs none of the test process's exit handlers and
            // flushes none of its copied buffers. Statuses 120, 121 and 122 tell a failed chdir,
            // open or exec from the 0, 1 and 2 the tests expect of the program.
            if (chdir(station.c_str()) != 0) _exit(120);
            int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(121);
            dup2(fd, 1);
            for (std::string& setting : settings) putenv(setting.data());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv failed, as it does not return otherwise.
            _exit(122);
        }
        RunResult result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = trelvik::test::fileBytes(outFile);
        return result;
    }

    // Splits a text snapshot into its screen rows; row 1 of the screen is element 0.
    std::vector<std::string> snapshot(const std::string& name) {
        std::vector<std::string> lines;
        std::istringstream in(trelvik::test::fileBytes(snaps / (name + ".txt")));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }

    // Checks fixed texts of the main menu at their places, the same for the graphic and the text
    // display. The row count is asserted first because the rows are then indexed directly.
    void expectMenuTexts(const std::vector<std::string>& screen) {
        ASSERT_EQ(screen.size(), 25u);
        struct Text {
            int row;
            int column;
            const char* text;
        };
        const Text texts[] = {
            {15, 17, "Edit log <L>"}, {17, 16, "Peak <P>"}, {17, 25, "Gradient <G>"},
            {17, 38, "MS CW <M>"},    {17, 49, "V4.4"},     {19, 17, "Skeds <S>"},
            {25, 1, "Alt+X -> DOS"},
        };
        for (const Text& t : texts) {
            // Rows and columns in the table count from 1 as on the screen: {17, 38, "MS CW <M>"}
            // reads screen[16], columns 38 to 46. The texts are plain ASCII, so their length in
            // bytes is also their width.
            std::string shown = columns(screen[static_cast<std::size_t>(t.row - 1)], t.column,
                                        static_cast<int>(std::string(t.text).size()));
            EXPECT_EQ(shown, t.text) << "row " << t.row << ", column " << t.column;
        }
    }

    fs::path root;
    fs::path station;
    fs::path snaps;
};

// Searching backwards from position 0 can match only at the very start, so nothing may be printed
// before this line. The time is left open in its last digit: 12:00 to 12:09 pass, which suits
// scripts that end a few minutes after 12:04. A run that goes on to 12:10 or later needs its own
// check.
bool closingLine(const std::string& out) {
    return out.rfind("    Trelvik terminated @ 12:0", 0) == 0 &&
           out.find(", bye...\n") != std::string::npos;
}

TEST_F(TrelvikRun, GraphicMenuAndAltX) {
    stationFile("VGA");
    RunResult r = run("snap menu\nkey Alt+X\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
    expectMenuTexts(snapshot("menu"));
    EXPECT_TRUE(fs::exists(snaps / "menu.png"));
    // The script asks only for the menu snapshot; final.txt comes from the run itself, so other
    // tests can use it as a sign that a run took place.
    EXPECT_TRUE(fs::exists(snaps / "final.txt"));
}

TEST_F(TrelvikRun, TextMenuWithItsTitleAndQ) {
    stationFile("CGA");
    RunResult r = run("snap menu\ntype q\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
    std::vector<std::string> screen = snapshot("menu");
    expectMenuTexts(screen);
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(columns(screen[22], 14, 12), "TRELVIK v4.4");
    // A dot, 46 blanks and a dot fill the 48 columns from 15 to 62 of row 2.
    EXPECT_EQ(columns(screen[1], 15, 48), "." + std::string(46, ' ') + ".");
    EXPECT_EQ(columns(screen[7], 9, 2), ".*");
}

// Clicks are given as row and column: row 25, column 5 lies inside "Alt+X -> DOS", which takes
// columns 1 to 12 there.
TEST_F(TrelvikRun, ExitAreaClickEnds) {
    stationFile("VGA");
    RunResult r = run("click 25 5\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
}

// The two clicks test the edges of the clickable text. "MS CW <M>" takes columns 38 to 46 of row
// 17, so a click at 37 just misses it and must leave the menu up, while one at 46 hits its last
// character and opens the set-up screen.
TEST_F(TrelvikRun, AClickOnMsCwOpensTheTerminalInBothForms) {
    for (const char* display : {"VGA", "CGA"}) {
        stationFile(display);
        RunResult r =
            run("click 17 37\nsnap beside\nwait 1\nclick 17 46\nsnap terminal\nkey Alt+X\n");
        EXPECT_EQ(r.exitCode, 0) << display;
        EXPECT_TRUE(closingLine(r.out)) << r.out;
        expectMenuTexts(snapshot("beside"));
        std::vector<std::string> screen = snapshot("terminal");
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(columns(screen[0], 26, 31), "MS CW STARTING PARAMETER SET-UP") << display;
    }
}

TEST_F(TrelvikRun, PeakKeyOpensThePeakCalculatorAndEnterComesBack) {
    stationFile("VGA");
    RunResult r = run("key P\nwait 1\nsnap peaks\nkey Enter\nwait 1\nsnap menu\nkey Alt+X\n");
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> peaks = snapshot("peaks");
    ASSERT_GE(peaks.size(), 4u);
    EXPECT_NE(peaks[3].find("meteor shower peaks on"), std::string::npos) << peaks[3];
    expectMenuTexts(snapshot("menu"));
}

TEST_F(TrelvikRun, WithoutTheStationFileTheThreeLinesAndEnd) {
    // Missing, or a link that leads back to itself.
    for (const bool selfLink : {false, true}) {
        SCOPED_TRACE(selfLink);
        // The target is a relative name, resolved in the folder of the link, so the link points to
        // itself and opening it fails although the name exists.
        if (selfLink) fs::create_symlink("SETUP.PAR", station / "SETUP.PAR");
        RunResult r = run("key Alt+X\n");
        EXPECT_EQ(r.exitCode, 1);
        // The whole output is compared, so a closing line after the message would fail the test
        // too.
        EXPECT_EQ(r.out,
                  " File missing:\n SETUP.PAR file is NOT found on the disk.\n"
                  " Restore the file and try again!\n");
    }
}

// What a killed save or recording of ours left is gone at the next start, before anything is
// written, in every folder the run writes to; files that only look like it stay.
TEST_F(TrelvikRun, TheStartRemovesOurLeftoverTemporaryFilesOnly) {
    stationFile("VGA");
    const char* ours[] = {"SETUP.PAR.trelvik-Ab12Cd.tmp",
                          "rx/2026-12-24_120000_EF2GH_p1.wav.trelvik-Xy34Zw.tmp",
                          "A/MS-SKEDS.TXT.trelvik-Qq11Ww.tmp", "B/ms-log.txt.trelvik-Rr22Ee.tmp"};
    // None of these has the ".trelvik-" part before ".tmp". The second differs from a real
    // leftover in that part alone, so a clean-up going by the recording's name and the ending
    // would wrongly take it.
    const char* others[] = {"notes.tmp", "rx/2026-12-24_120000_EF2GH_p1.wav.tmp",
                            "rx/field-day.wav.tmp", "A/backup.tmp"};
    // Opening an output stream creates no folders, so they have to be there before the files are
    // planted.
    for (const char* name : {"rx", "A", "B"}) fs::create_directories(station / name);
    for (const char* name : ours) std::ofstream(station / name) << "killed half-way";
    for (const char* name : others) std::ofstream(station / name) << "the operator's";
    RunResult r = run("key Alt+X\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* name : ours) EXPECT_FALSE(fs::exists(station / name)) << name;
    for (const char* name : others)
        EXPECT_EQ(trelvik::test::fileBytes(station / name), "the operator's") << name;
}

// VISUAL names the standard true command, which does nothing and succeeds at once, so the script
// needs no real editor and no one to close it.
TEST_F(TrelvikRun, EditLogStartsAgainAtTheMenu) {
    stationFile("CGA");
    RunResult r = run("key L\nsnap again\ntype q\n", {"VISUAL=true", "EDITOR="});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
    expectMenuTexts(snapshot("again"));
}

// Goes into the editor by two ways, from the menu and from the terminal's start question, and for
// each tries leaving it with End and letting the script run out inside it. After End the screen it
// was opened from must be back, and all four runs must end normally.
TEST_F(TrelvikRun, AltXInTheSkedEditorIsDroppedAndAScriptEndingThereEndsTheRun) {
    stationFile("VGA");
    fs::copy_file(fs::path(TRELVIK_SOURCE_DIR) / "data/default/MS-SKEDS.TXT",
                  station / "MS-SKEDS.TXT", fs::copy_options::overwrite_existing);
    const std::string fromMenu = "key S\nwait 1\n";
    // From the start question; "No skeds coming up!" waits for a key first.
    const std::string fromTerminal =
        "key M\nwait 1\nkey Enter\nwait 1\nkey S\nwait 1\nkey Enter\nwait 1\n";
    // The editor snapshot is taken after Alt+X, so it shows the editor only if that key did not
    // end the run.
    const std::string altXThenEnd = "key Alt+X\nwait 1\nsnap editor\nkey End\nwait 1\nsnap after\n";
    struct Case {
        std::string script;
        std::string after;  // a text the screen after End shows; empty: the script ends in it
    };
    const Case cases[] = {
        {fromMenu + altXThenEnd + "type q\n", "MS CW <M>"},
        {fromTerminal + altXThenEnd + "key Alt+X\n", "DO I START?"},
        {fromMenu + "snap editor\n", ""},
        {fromTerminal + "snap editor\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases use the same snapshot names; without this a case that took no snapshot could
        // pass on the one before it.
        fs::remove_all(snaps);
        RunResult r = run(c.script);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(closingLine(r.out)) << r.out;
        const std::vector<std::string> editor = snapshot("editor");
        ASSERT_GE(editor.size(), 1u);
        EXPECT_NE(editor[0].find("METEOR-SCATTER SKED EDITOR"), std::string::npos) << editor[0];
        if (c.after.empty()) continue;
        std::string after;
        // Joined into one text because the expected words may stand in any row.
        for (const std::string& line : snapshot("after")) after += line + "\n";
        EXPECT_NE(after.find(c.after), std::string::npos) << "the run went on after End\n" << after;
    }
}

TEST_F(TrelvikRun, HelpPrintsTheOptions) {
    RunResult r = runBinary({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--frontend"), std::string::npos);
    EXPECT_EQ(runBinary({"--no-such-option"}).exitCode, 2);
}

// What is in place of ms-log.txt when it is no file (a folder, a FIFO, a link to itself) is
// the log's write failure: the write-protect line, a key, and the contact goes on keying its
// next period.
TEST_F(TrelvikRun, ALogThatIsNoFileIsAWriteFailureAndTheContactGoesOn) {
    for (const std::string kind : {"folder", "FIFO", "link to itself"}) {
        SCOPED_TRACE(kind);
        // Clears what the round before put there. For a link, remove_all takes away the link
        // itself and does not follow it.
        fs::remove_all(station / "ms-log.txt");
        fs::remove_all(snaps);
        if (kind == "folder") {
            fs::create_directory(station / "ms-log.txt");
        } else if (kind == "FIFO") {
            // Opening a FIFO to write normally blocks until someone reads from it, so a program
            // that just opened its log would hang here and not report a failure.
            ASSERT_EQ(::mkfifo((station / "ms-log.txt").c_str(), 0644), 0);
        } else {
            fs::create_symlink("ms-log.txt", station / "ms-log.txt");
        }
        stationFile("VGA");
        RunResult r =
            run("key M\nwait 1\nkey Enter\nuntil 12:04:30\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                "until 12:07:40\nsnap logfail\nkey Space\nuntil 12:11:00\nkey Alt+X\nkey Space\n");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // The run ends at 12:11, outside the minutes closingLine accepts, so the time is checked
        // in full here.
        EXPECT_NE(r.out.find("Trelvik terminated @ 12:11:00, bye..."), std::string::npos) << r.out;
        const std::vector<std::string> screen = snapshot("logfail");
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen[0].substr(0, 61),
                  "Write protect ON!. Not able to save anything on the diskette!");
        // Keyed again in the period from 12:10:00, 6 minutes after the clock's start.
        const std::string keying = trelvik::test::fileBytes(snaps / "keying.tsv");
        // Takes the last line of the file: the search starts at size - 2 to step over the final
        // line end. In "a\nb\n" it finds the line end at index 1, which leaves "b\n". stoll then
        // reads the number at the start of that line.
        const std::string last = keying.substr(keying.rfind('\n', keying.size() - 2) + 1);
        // 6 minutes are 360 seconds, or 360,000,000 in the microseconds of the file.
        EXPECT_GT(std::stoll(last), 360000000LL) << last;
    }
}

// A headless run that cannot write its snapshots did not do what it was asked: it says so
// and ends with a non-zero status before running anything.
TEST_F(TrelvikRun, AnUnwritableSnapshotFolderIsAFailedRun) {
    stationFile("VGA");
    fs::path scriptFile = root / "script.txt";
    std::ofstream(scriptFile) << "snap menu\nkey Alt+X\n";
    RunResult r =
        runBinary({"--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
                   scriptFile.string(), "--snap-dir", (station / "SETUP.PAR" / "snaps").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "") << "the program did not start";
}

TEST_F(TrelvikRun, TheStationsConfFileSetsOptionsAndTheCommandLineWins) {
    stationFile("VGA");
    fs::path scriptFile = root / "script.txt";
    std::ofstream(scriptFile) << "snap menu\nkey Alt+X\n";
    // The file mixes a comment line, "name = value" and "name value". It also names a snapshot
    // folder of its own, and that folder must not appear, since the option on the command line
    // replaces it.
    std::ofstream(station / "trelvik.conf")
        << "# this station\nfrontend = headless\nclock 2026-12-24T12:04:00\nscript = "
        << scriptFile.string() << "\nsnap-dir = " << (root / "unused").string() << "\n";
    RunResult r = runBinary({"--snap-dir", snaps.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
    expectMenuTexts(snapshot("menu"));
    EXPECT_FALSE(fs::exists(root / "unused"));

    std::ofstream(station / "trelvik.conf") << "frontend = headless\ncolour = red\n";
    // The good run before left its final.txt here; it has to go for its absence to show that the
    // second run did not start.
    fs::remove_all(snaps);
    EXPECT_EQ(runBinary({"--snap-dir", snaps.string()}).exitCode, 2);
    EXPECT_FALSE(fs::exists(snaps / "final.txt")) << "a bad file starts nothing";
}

TEST_F(TrelvikRun, MakeStationGivesAFolderTheProgramStartsIn) {
    // A broken trelvik.conf where the command is given is no matter: no station runs there.
    std::ofstream(station / "trelvik.conf") << "colour = red\n";
    // The parent folder "new" does not exist yet either, so the command has to make both levels.
    const fs::path made = root / "new" / "station";
    RunResult r = runBinary({"--make-station", made.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const char* name : {"SETUP.PAR", "MS-SKEDS.TXT", "README43", "MOREON43", "peakdatn.dat",
                             "EURO.DAT", "msdata/AVR01.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(made / name)) << name;
    }
    // The default files belong directly in the station, not in a subfolder as they are kept in the
    // data.
    EXPECT_FALSE(fs::exists(made / "default"));

    // Made again, the station keeps its own files.
    std::ofstream(made / "MS-SKEDS.TXT", std::ios::binary) << "the station's own skeds\r\n";
    ASSERT_EQ(runBinary({"--make-station", made.string()}).exitCode, 0);
    EXPECT_EQ(trelvik::test::fileBytes(made / "MS-SKEDS.TXT"), "the station's own skeds\r\n");

    // From here on runBinary changes into the new folder, which has no broken trelvik.conf. It
    // lies under root, so TearDown still removes it.
    station = made;
    r = run("snap menu\nkey Alt+X\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(closingLine(r.out)) << r.out;
    expectMenuTexts(snapshot("menu"));

    EXPECT_EQ(runBinary({"--make-station"}).exitCode, 2);
}

// The receiver heard from a WAV file on the program clock: a contact's receive period shows the
// partner's pings and their text, the ping window copies one into the received text, and the
// period is recorded in rx/ (read back sample for sample).
TEST_F(TrelvikRun, AReceivePeriodFromAWavFileShowsThePingsAndIsRecorded) {
    using namespace trelvik;
    stationFile("VGA");
    // The file starts with the run at 12:04:00; the first own receive period is 12:07:30 to
    // 12:10:00, where two bursts of the partner's message come.
    constexpr int RATE = 8000;
    // 370 seconds reach from 12:04:00 to 12:10:10, so the sound does not run out before the
    // receive period ends at 12:10:00.
    const test::KeyedText keyed = test::keyText("NOCALL EF2GH 26 26 ", 1000, 370.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 370.0;
    period.noiseRms = 0.02;
    ModelPing first;
    // 250 seconds after 12:04:00 is 12:08:10, and the second ping at 310 seconds is 12:09:10. Both
    // lie inside the receive period, and the later one gives the "last 12:09" expected on the
    // screen.
    first.startSeconds = 250.0;
    first.peakSnrDb = 18.0;
    first.overdense = true;
    first.lengthSeconds = 1.2;
    ModelPing second = first;
    second.startSeconds = 310.0;
    second.seed = 2;
    const std::vector<float> audio = renderPeriod(period, keyed.key, {first, second});
    ASSERT_EQ(writeWav16(station / "receiver.wav", audio, RATE), 0);

    // The first snapshots come at 12:09:50, while the period is still running; the script then
    // goes on to 12:10:05, past its end, so that the recording can be complete.
    std::ofstream(root / "script.txt") << "key M\nkey Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                                          "until 12:09:50\nsnap rx\nkey R\nsnap window\n"
                                          "key C\nwait 1\nsnap copy\nkey Enter\n"
                                          "until 12:10:05\nsnap tx\n";
    RunResult r = runBinary({"--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
                             (root / "script.txt").string(), "--snap-dir", snaps.string(),
                             "--receive-wav", "receiver.wav"});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    // The count and the last ping's time, length and SNR beside the message.
    const auto rx = snapshot("rx");
    ASSERT_EQ(rx.size(), 25u);
    EXPECT_EQ(columns(rx[3], 57, 20), "Pings:  2 last 12:09");
    EXPECT_NE(columns(rx[4], 57, 23).find("dB"), std::string::npos) << rx[4];
    // The window lists both with their text; the last is chosen, and C copies it into "L".
    const auto window = snapshot("window");
    EXPECT_EQ(columns(window[10], 2, 20), "PINGS from 12:07:30:");
    EXPECT_EQ(columns(window[14], 1, 3), "  1");
    EXPECT_EQ(columns(window[15], 1, 3), "> 2");
    // The speed measured on the ping beside its figures.
    EXPECT_NEAR(std::atof(columns(window[15], 28, 5).c_str()), 1000.0, 30.0) << window[15];
    const std::string row = columns(window[15], 34, 47);
    EXPECT_NE(row.find("EF2GH"), std::string::npos) << window[15];
    // The partner's call matched by its keyed pattern follows the text after "="; C copies
    // the decoded text alone.
    EXPECT_NE(row.find(" =EF2GH"), std::string::npos) << window[15];
    // Cuts off the call matched by pattern, leaving the decoded text and the blanks that pad it.
    const std::string text = row.substr(0, row.find(" ="));
    // The period's copy heads the list.
    EXPECT_EQ(columns(window[13], 2, 5), "Copy:");
    const auto copy = snapshot("copy");
    std::string decoded = text.substr(0, text.find_last_not_of(' ') + 1);
    // The width is the 6 characters of "Rcvd?:", the text and one for the "_" after it: a text of
    // 8 characters makes 15. Including the "_" shows that nothing more was copied behind the text.
    EXPECT_EQ(columns(copy[17], 42, 6 + static_cast<int>(decoded.size()) + 1),
              "Rcvd?:" + decoded + "_");
    EXPECT_EQ(columns(copy[10], 2, 24), "PATH and SHOWER DATA to:") << "the screen is back";
    // The log holds the received text in small letters after "R ", so the decoded text is lowered
    // before the search.
    std::string lowered = decoded;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(trelvik::test::fileBytes(station / "ms-log.txt").find("R " + lowered),
              std::string::npos);

    // The period's recording: the file's samples from the period's start to 12:10:00.
    std::vector<fs::path> recordings;
    for (const auto& entry : fs::directory_iterator(station / "rx")) {
        recordings.push_back(entry.path());
    }
    ASSERT_EQ(recordings.size(), 1u);
    const std::string name = recordings[0].filename().string();
    EXPECT_EQ(name.substr(0, 17), "2026-12-24_120730");
    EXPECT_EQ(name.substr(17), "_EF2GH_p1.wav");
    WavContents back;
    // Read back from the file and not taken from the float samples, so both sides have gone
    // through the same rounding to 16 bits and can be compared exactly.
    WavContents heard;  // the file as the receiver gives it, in 16 bits
    std::string problem;
    ASSERT_TRUE(readWav(recordings[0], back, problem)) << problem;
    ASSERT_TRUE(readWav(station / "receiver.wav", heard, problem)) << problem;
    EXPECT_EQ(back.sampleRate, RATE);
    EXPECT_EQ(back.bitsPerSample, 16);
    // Despite its name this is a sample index. The name's characters 15 and 16 are the seconds,
    // here 30: 7 * 60 + 30 - 4 * 60 = 210 seconds after the file's start, times 8000 is sample
    // 1,680,000.
    const std::size_t startSecond = (7 * 60 + std::stoi(name.substr(15, 2)) - 4 * 60) * RATE;
    ASSERT_GT(back.samples.size(), 1000u);
    std::size_t offset = startSecond;
    // Looks for the recording's first 1000 samples in the second after the expected start. The
    // noise in the model makes such a stretch distinctive, so a match fixes the offset for the
    // full comparison below. Without a match the loop stops at the limit, which the assertion
    // after it catches.
    while (offset < startSecond + RATE &&
           !std::equal(back.samples.begin(), back.samples.begin() + 1000,
                       heard.samples.begin() + static_cast<std::ptrdiff_t>(offset))) {
        ++offset;
    }
    ASSERT_LT(offset, startSecond + RATE) << "the recording is the file from the period's start";
    // RATE / 100 is 80 samples, so the recording may begin at most 10 ms late.
    EXPECT_LT(offset - startSecond, RATE / 100u) << "it starts at the boundary";
    for (std::size_t i = 0; i < back.samples.size(); ++i) {
        // Asserted, not expected, so one mismatch ends the test and does not print a failure for
        // each of over a million samples.
        ASSERT_EQ(back.samples[i], heard.samples[offset + i]) << i;
    }
    // Offset plus length is the recording's end within the file: 360 seconds is 12:10:00, with 50
    // ms or 400 samples allowed either way.
    EXPECT_NEAR(static_cast<double>(offset + back.samples.size()) / RATE, 360.0, 0.05)
        << "up to 12:10:00";
}

// The program opens the sound input of --receive-audio at its start (here SDL's disk driver, whose
// capture samples come from a file); a device that is not there stops the start with status 2.
TEST_F(TrelvikRun, ReceiveAudioOpensTheSoundInputOrStopsTheStart) {
    stationFile("VGA");
    const fs::path raw = root / "capture.raw";
    // All zero bytes, so the input has something to read but carries no signal.
    std::ofstream(raw, std::ios::binary) << std::string(48000 * 4, '\0');
    std::ofstream(root / "script.txt") << "snap menu\ntype q\n";
    // These variables choose SDL's file-based driver in the child only, so the test needs no sound
    // card.
    const std::vector<std::string> disk = {
        "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + raw.string(), "SDL_DISKAUDIODELAY=1"};
    const std::vector<std::string> start = {"--frontend", "headless",
                                            "--clock",    "2026-12-24T12:04:00",
                                            "--script",   (root / "script.txt").string(),
                                            "--snap-dir", snaps.string()};
    std::vector<std::string> options = start;
    options.push_back("--receive-audio");
    const RunResult opened = runBinary(options, disk);
    EXPECT_EQ(opened.exitCode, 0) << opened.out;
    EXPECT_EQ(columns(snapshot("menu")[16], 38, 9), "MS CW <M>");
    options = start;
    // The same driver settings are kept, so the device name is the only change that can turn
    // status 0 into 2.
    options.push_back("--receive-audio=no such card");
    EXPECT_EQ(runBinary(options, disk).exitCode, 2);
}
}  // namespace
