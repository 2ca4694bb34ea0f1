// SPDX-License-Identifier: GPL-3.0-or-later
// Saving: the speed test on the simulated clock, the display class, the file written byte for
// byte and read back, the write retries and the closing screen.

#include <cerrno>
#include <string>
#include <vector>

#include "parsetup/parsetup_speed_test.h"
#include "platform/files/files.h"
#include "platform/keying/keying_line.h"
#include "platform/pc/run_time_error.h"
#include "station/setup_par_file.h"
#include "tests/parsetup/parsetup_fixture.h"

namespace trelvik::testing_parsetup {
namespace {

// Runs the setup program with scripted keys under the ParsetupTest fixture, then checks the saved
// text, the screen and the writes to COM2. A script moves between items, acts on them and comes
// back to item -4, where this constant saves: the first Enter starts the speed test and the write,
// the second answers the closing screen's wait for a key. The expected file comes from
// defaultsFile() or stands in the test itself. Because time is simulated, the measured index is a
// fixed number that can be compared as text.
constexpr const char* SAVE_AND_CLOSE = "key Enter\nkey Enter\n";  // from item -4

// 5 / (7 * 550) * 396 in single precision: seven seconds measured with N = 5.
constexpr const char* INDEX_N5_7S = " .5142857 ";

std::string defaultsFile(const std::string& speedIndexLine, const std::string& display) {
    return " 0 \r\nJO12AB\r\n 2.041667 \r\n 52.0625 \r\nNOCALL\r\n-\r\n 2.5 \r\n 1000 \r\n" +
           speedIndexLine + "\r\n 1 \r\n" + display +
           "\r\n 120 \r\nON\r\nON\r\n 3 \r\n 10 \r\n 200 \r\n 144 \r\nH\r\n";
}

TEST_F(ParsetupTest, SaveWritesTheNineteenLinesAndTrelvikReadsThemBack) {
    // Items run 10, 8, ... -4 down the left column and 11, 9, ... -3 down the right; Up and Down
    // step by 2, Right and Left by 1. From 6, two Ups reach 10 and Right reaches 11; three Downs
    // and Left reach 4; Downs lead to 0 and -2; Right and Down give -3, and Left ends on -4. One
    // key more or less would send the later steps to other items.
    const std::string keys = selectItem(6) + "key Enter\ntype oh2ab\nkey Enter\n" +    // call
                             "key Up\nkey Up\nkey Enter\n" +                           // 10: V
                             "key Right\nkey Enter\n" +                                // 11: Y
                             "key Down\nkey Down\nkey Down\nkey Left\nkey Enter\n" +   // 4: 5
                             "key Down\nkey Down\nkey Enter\ntype .25\nkey Enter\n" +  // 0
                             "key Down\nkey Enter\ntype -1.5\n" +  // -2, filling its field
                             "key Right\nkey Down\nkey Enter\n" +  // -3: 2
                             "key Left\n" + SAVE_AND_CLOSE;
    EXPECT_EQ(run(keys), Ending::END_OF_RUN);
    const std::string expected =
        " 1 \r\nJO12AB\r\n 2.041667 \r\n 52.0625 \r\nOH2AB\r\n-\r\n 5 \r\n 1000 \r\n"
        " .5142857 \r\n 1 \r\nVGA\r\n 120 \r\nON\r\nON\r\n 2 \r\n-1.5 \r\n .25 \r\n 144 \r\nV\r\n";
    EXPECT_EQ(stationFile(), expected);

    StationParameters read;
    ASSERT_EQ(parseStationParameters(stationFile(), read), 0);
    // The file holds the port number 1, not the address 1020 checked below, so the derived values
    // are computed before the checks.
    computeDerivedValues(read);
    EXPECT_EQ(read.usSReports, 1);
    EXPECT_EQ(read.myCall, "OH2AB");
    EXPECT_EQ(read.periodMinutes, 5.0f);
    // The text carries seven digits, so the value read back may differ from 3.6 / 7 in its last
    // bits. The other fractions, 0.25 and -1.5, are exact in binary and are compared with plain
    // equality.
    EXPECT_FLOAT_EQ(read.speedIndex, 3.6f / 7.0f);
    EXPECT_EQ(read.keyingPortAddress, 1020);
    EXPECT_EQ(read.reportRepeats, 2);
    EXPECT_EQ(read.antennaGainDbd, -1.5f);
    EXPECT_EQ(read.txPowerW, 0.25f);
    EXPECT_EQ(read.polarisation, "V");

    EXPECT_EQ(textAt(11, 20, 31), "COMPUTER SPEED INDEX:  .5142857");
    EXPECT_EQ(textAt(15, 20, 37), "Default parameter file saved on disk.");
    EXPECT_EQ(textAt(16, 20, 26), "Hit any key to exit setup.");
    EXPECT_EQ(foregroundAt(11, 20), 3);
}

// The saved coordinates are those of the middle of the locator's square. For KP20LE the longitude
// is 10 * 20 - 180 + 2 * 2 + 11 / 12 + 1 / 24 = 24.95833 and the latitude 15 * 10 - 90 + 0 + 4 /
// 24 + 1 / 48 = 60.1875.
TEST_F(ParsetupTest, LocatorIsSavedInUpperCaseWithItsCoordinates) {
    struct Case {
        std::string file;  // a file whose coordinates do not belong to its locator, or none
        std::string keys;
        std::string lines;
    };
    StationParameters stale = setupDefaults();
    // Only the locator changes, so the coordinates still belong to JO12AB. Saving must replace
    // them even though item 8 is not touched in that case.
    stale.myLocator = "KP20LE";
    // Six steps lead from item 8 down to item -4.
    const std::string back = "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n";
    const std::vector<Case> cases = {
        {"", enterItem(8) + "type kp20le\n" + back, "KP20LE\r\n 24.95833 \r\n 60.1875 \r\n"},
        {"", enterItem(8) + "type kp20\nkey Enter\n" + back,
         "JO12AB\r\n 2.041667 \r\n 52.0625 \r\n"},
        {stationFileText(stale), "", "KP20LE\r\n 24.95833 \r\n 60.1875 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        if (!c.file.empty()) writeStationFile(c.file);
        run(c.keys + SAVE_AND_CLOSE);
        const std::string file = stationFile();
        // Skips the first line, the US s report choice, and compares as many characters as the
        // expected lines have.
        EXPECT_EQ(file.substr(file.find("\r\n") + 2, c.lines.size()), c.lines);
    }
}

TEST_F(ParsetupTest, ChangingAnotherItemKeepsTheUsSReportOfTheFile) {
    for (const std::int16_t usSReports : {1, 0}) {
        SCOPED_TRACE(usSReports);
        StationParameters station = setupDefaults();
        station.usSReports = usSReports;
        writeStationFile(stationFileText(station));
        const std::string back = "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n";
        run(enterItem(6) + "type oh2ab\nkey Enter\n" + back + SAVE_AND_CLOSE);
        const std::string file = stationFile();
        EXPECT_EQ(file.substr(0, 5), usSReports == 1 ? " 1 \r\n" : " 0 \r\n");
        // CR LF on both sides makes this match a whole line, not a part of a longer one.
        EXPECT_NE(file.find("\r\nOH2AB\r\n"), std::string::npos) << file;
    }
}

// The index is 0.72 * N / seconds, since 396 / 550 = 0.72, and a test of N runs N + 1 patterns. If
// the time is too short, the test is repeated with ten times the N. In the third case a pattern
// lasts 0.72 / 21 = 0.0343 s: N = 5 takes 0.21 s and N = 50 takes 1.75 s, so N = 500 starts at
// 1.95 s and runs for 17.18 s.
TEST_F(ParsetupTest, SpeedIndexIsMeasuredOnTheClockAlsoAcrossMidnight) {
    struct Case {
        std::string start;
        // Length of one pass on the simulated clock. The third case's 26.4 microseconds belong to
        // index 21, but 20 is saved: the clock is read in whole seconds, and 19 - 1 = 18 stands
        // for the 17.18 s that passed.
        double passMicros;
        std::string line;
    };
    const std::vector<Case> cases = {
        // 6 patterns of 1300 passes of 1 ms: 7.8 s, whole seconds 7; 3.6 / 7.
        {"2026-12-24T12:00:00", 1000.0, INDEX_N5_7S},
        {"2026-12-24T23:59:58", 1000.0, INDEX_N5_7S},  // 86398 to 5
        // A machine of index 21: N = 500 runs from 12:00:01.95 to 12:00:19.13; 360 / 18.
        {"2026-12-24T12:00:00", 0.72e6 / (1300.0 * 21.0), " 20 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        environment_.machine.simulatedPassMicros = c.passMicros;
        run(SAVE_AND_CLOSE, c.start);
        EXPECT_EQ(stationFile(), defaultsFile(c.line, "VGA"));
    }
}

// An end before the start means that midnight lay between, so the 86400 s of a day are added: 5 -
// 86398 + 86400 = 7. Equal times give 0, not a whole day.
TEST(SpeedTestArithmetic, ElapsedTimeCarriesOverMidnightAndIndexFollowsTheFormula) {
    struct Case {
        long start;
        long end;
        float elapsed;
    };
    const std::vector<Case> cases = {
        {43200, 43207, 7.0f}, {86398, 5, 7.0f},     {86399, 0, 1.0f},
        {100, 100, 0.0f},     {0, 86399, 86399.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(elapsedSeconds(c.start, c.end), c.elapsed);
    EXPECT_FLOAT_EQ(speedIndexFor(5.0f, 5.0f), 0.72f);
    EXPECT_FLOAT_EQ(speedIndexFor(5000.0f, 9.0f), 400.0f);
    EXPECT_EQ(secondsSinceMidnight("23:59:59"), 86399);
    EXPECT_EQ(secondsSinceMidnight("00:00:07"), 7);
}

TEST_F(ParsetupTest, SpeedTestWritesItsPatternsToCom2AndLeavesItOff) {
    run(SAVE_AND_CLOSE);
    // The list of edges belongs to the recording type, hence the cast; the assert after it ends
    // the test before a null pointer could be used.
    const auto* com2 = dynamic_cast<const RecordingKeyingLine*>(&pc_->keyingLine(COM2_ADDRESS));
    ASSERT_NE(com2, nullptr);
    const std::vector<KeyingEdge>& edges = com2->edges();
    ASSERT_EQ(edges.size(), 24u);  // N = 5: six patterns of four writes
    for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(edges[i].value, i % 2 == 0 ? 2 : 0);
    // Within a pattern: 390 passes on, 390 off, 130 on, 390 off.
    EXPECT_EQ(edges[1].micros - edges[0].micros, 390000);
    EXPECT_EQ(edges[2].micros - edges[1].micros, 390000);
    EXPECT_EQ(edges[3].micros - edges[2].micros, 130000);
    // Edge 4 opens the second pattern, so this also shows that no extra gap lies between two
    // patterns.
    EXPECT_EQ(edges[4].micros - edges[3].micros, 390000);
    EXPECT_EQ(com2->lastValue(), 0);
}

TEST_F(ParsetupTest, SpeedTestRunsQuietlyWithoutCom2) {
    // The hook swaps in a line that cannot be used. The index must come out the same as with a
    // working port, so the failure may neither end the run nor change the time measured.
    beforeRun_ = [](Pc& pc) {
        pc.setKeyingLine(COM2_ADDRESS, std::make_unique<UnavailableKeyingLine>("no COM2"));
    };
    EXPECT_EQ(run(SAVE_AND_CLOSE), Ending::END_OF_RUN);
    EXPECT_EQ(stationFile(), defaultsFile(INDEX_N5_7S, "VGA"));
}

TEST_F(ParsetupTest, DisplayWithoutThe640x350ModeIsSavedAsCga) {
    graphics_ = false;
    run(SAVE_AND_CLOSE);
    EXPECT_EQ(stationFile(), defaultsFile(INDEX_N5_7S, "CGA"));
}

TEST_F(ParsetupTest, WriteProtectAndNotReadyShowTheirLinesAndEachKeyRetries) {
    struct Case {
        int errnoValue;
        std::string first;
        std::string second;
    };
    const std::vector<Case> cases = {
        {EACCES, " Write protect ON, can not save parameter file on disk!",
         " Set write protect off and hit any key for a retry."},
        {EROFS, " Write protect ON, can not save parameter file on disk!",
         " Set write protect off and hit any key for a retry."},
        {ENOMEDIUM, " Write failure, can not save parameter file on disk!",
         " Place a diskette in drive and hit any key for a retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        std::filesystem::remove(dir_ / "SETUP.PAR");
        int writes = 0;
        // The disk refuses the first two writes.
        environment_.writeStationFile = [&](const StationParameters& s,
                                            const std::filesystem::path& dir) {
            ++writes;
            injectWriteFailure(writes <= 2 ? c.errnoValue : 0);
            const int error = saveStationParameters(s, dir);
            // The injected failure is taken back at once, so that it cannot reach other file
            // operations of the test.
            injectWriteFailure(0);
            return error;
        };
        run("key Enter\n");  // the input ends while the lines wait for the key
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(textAt(21, 5, static_cast<int>(c.first.size())), c.first);
        EXPECT_EQ(textAt(22, 5, static_cast<int>(c.second.size())), c.second);
        EXPECT_EQ(stationFile(), "");

        // The count starts again for each run, because the refusals depend on it: one key after
        // the first failure gives a second refused write, two keys reach the third write, which
        // succeeds.
        writes = 0;
        run("key Enter\nkey x\n");
        EXPECT_EQ(writes, 2);
        EXPECT_EQ(textAt(21, 5, static_cast<int>(c.first.size())), c.first);

        writes = 0;
        run("key Enter\nkey x\nkey y\n");
        EXPECT_EQ(writes, 3);
        // The longest first line has 55 characters, so 56 blanks prove that a successful retry
        // wipes the message.
        EXPECT_EQ(textAt(21, 5, 56), std::string(56, ' '));
        EXPECT_EQ(textAt(15, 20, 37), "Default parameter file saved on disk.");
        EXPECT_EQ(stationFile(), defaultsFile(INDEX_N5_7S, "VGA"));
    }
}

TEST_F(ParsetupTest, ClosingTheWindowEndsWithoutWriting) {
    // A save on this simulated machine would write .5142857 and VGA, so index 21 and CGA reveal
    // whether the file was touched. The save keys after Alt+X must have no effect.
    writeStationFile(defaultsFile(" 21 ", "CGA"));
    EXPECT_EQ(run("key Alt+X\n" + std::string(SAVE_AND_CLOSE)), Ending::END_OF_RUN);
    EXPECT_EQ(stationFile(), defaultsFile(" 21 ", "CGA"));
}

TEST_F(ParsetupTest, AnyOtherWriteErrorIsUnrecoverable) {
    environment_.writeStationFile = [](const StationParameters&, const std::filesystem::path&) {
        return ERR_DISK_FULL;
    };
    EXPECT_EQ(run(SAVE_AND_CLOSE), Ending::END_AT_ONCE);
    EXPECT_EQ(textAt(10, 10, 20), "UNRECOVERABLE ERROR!");
    // The closing screen would show the speed index here; after this error the place stays blank.
    EXPECT_EQ(textAt(11, 20, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace trelvik::testing_parsetup
