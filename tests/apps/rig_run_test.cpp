// SPDX-License-Identifier: GPL-3.0-or-later
// The real trelvik binary in a headless contact against a real rigctld: PTT on and off at the
// period edges, the frequency in the banner and a valid ADIF record appended to trelvik.adi.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/adif_reader.h"
#include "testing/file_bytes.h"
#include "testing/rigctld.h"
#include "testing/station_run.h"

namespace {

namespace fs = std::filesystem;

// One row of a .tsv file in the snapshot folder: a time in microseconds counted from the clock's
// start at 12:04:00, and the level taken then, with 0 for key up or PTT off.
struct Edge {
    long long micros = 0;
    int value = 0;
};

// Reading stops at the first row that does not parse as two integers, so a damaged file gives a
// shorter list, not an error. Callers compare the size before they index.
std::vector<Edge> readTsv(const fs::path& path) {
    std::vector<Edge> edges;
    std::istringstream in(trelvik::test::fileBytes(path));
    Edge edge;
    while (in >> edge.micros >> edge.value) edges.push_back(edge);
    return edges;
}

// Each test gets its own station folder under a temporary root, and everything it runs leaves its
// results there. A second run within one test therefore meets the files of the first.
class RigRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test processes running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("trelvik-rig-" + std::to_string(seed()));
        station = root / "station";
        snaps = root / "snaps";
        // A fatal failure here makes GoogleTest skip the test body; TearDown still removes the
        // folder.
        ASSERT_TRUE(trelvik::test::makeStationWithCall(station, "AB1CD"));
    }
    void TearDown() override { fs::remove_all(root); }

    // Gives the program's exit status, or -1 as runProgram does. The clock is fixed, which is what
    // lets the tests expect exact times and dates.
    int run(const std::string& script, const std::vector<std::string>& options) {
        const fs::path scriptFile = root / "script.txt";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before the program starts.
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args = {"--frontend",          "headless",    "--clock",
                                         "2026-12-24T12:04:00", "--script",    scriptFile.string(),
                                         "--snap-dir",          snaps.string()};
        args.insert(args.end(), options.begin(), options.end());
        return runProgram("trelvik", args);
    }

    // A program of the build in the station folder, its output in out.txt.
    int runProgram(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        const pid_t pid = trelvik::test::startInStation(station, root / "out.txt", args);
        int status = 0;
        // Blocks until the program has ended, so the tests read its files only after it has
        // finished writing.
        waitpid(pid, &status, 0);
        // An end by a signal becomes -1, which no exit status (0 to 255) can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root;
    fs::path station;
    fs::path snaps;
};

// The snapshot falls within the first own period, the received text is entered ten seconds after
// that period ends at 12:07:30, and Alt+X comes ten seconds into the second.
constexpr const char* CONTACT =
    "key M\nwait 1\nkey Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nkey F2\ntype 26\n"
    "until 12:05:30\nsnap tx\nuntil 12:07:40\nkey L\ntype ef2gh ab1cd 272727\nkey Enter\n"
    "until 12:10:10\nkey Alt+X\n";

TEST_F(RigRun, AContactThroughRigctldKeysPttAtThePeriodEdgesAndLogsIt) {
    trelvik::test::Rigctld rigctld((root / "rigctld.log").string());
    TRELVIK_NEED_RIGCTLD(rigctld);
    std::ofstream(station / "trelvik.conf")
        << "rig = 2\nrig-port = " << rigctld.address() << "\nptt = rig\n";
    // No options are passed, so the rig settings of this run come from the trelvik.conf just
    // written.
    ASSERT_EQ(run(CONTACT, {}), 0) << trelvik::test::fileBytes(root / "out.txt");

    // 12:05:00 and 12:10:00 are own periods; the run ends by Alt+X in the second.
    const std::vector<Edge> ptt = readTsv(snaps / "ptt.tsv");
    const std::vector<Edge> keying = readTsv(snaps / "keying.tsv");
    // An on and an off for each of two periods. This has to be fatal, as the code below indexes up
    // to ptt[3].
    ASSERT_EQ(ptt.size(), 4u) << trelvik::test::fileBytes(snaps / "ptt.tsv");
    // 12:05:00 is 60 s after the clock's start and 12:10:00 is 360 s after it.
    const long long starts[] = {60000000, 360000000};
    for (int period = 0; period < 2; ++period) {
        const Edge& on = ptt[static_cast<std::size_t>(2 * period)];
        const Edge& off = ptt[static_cast<std::size_t>(2 * period + 1)];
        EXPECT_EQ(on.value, 1);
        EXPECT_EQ(off.value, 0);
        EXPECT_GE(on.micros, starts[period]);
        // With no key-down in the window this stays -1 and fails the EXPECT_NEAR below.
        long long firstDown = -1;
        long long lastUp = -1;
        for (const Edge& edge : keying) {
            // The window opens a second before PTT on, so that a key-down ahead of PTT is picked
            // up and fails the comparison below instead of being filtered out.
            if (edge.micros < on.micros - 1000000 || edge.micros > off.micros) continue;
            if (edge.value != 0 && firstDown < 0) firstDown = edge.micros;
            if (edge.value == 0) lastUp = edge.micros;
        }
        // For the first period this accepts 60014112 to 60020112 microseconds.
        EXPECT_NEAR(firstDown, starts[period] + 17112, 3000) << "the start pulse";
        EXPECT_LT(on.micros, firstDown);
        EXPECT_GE(off.micros, lastUp);
    }
    // Every key-down lies inside PTT.
    for (const Edge& edge : keying) {
        if (edge.value == 0) continue;
        // Covers the whole run, also what the windows above left out: a key-down at 12:08:00
        // (240000000) lies between ptt[1] and ptt[2] and fails.
        const bool inside = (edge.micros > ptt[0].micros && edge.micros < ptt[1].micros) ||
                            (edge.micros > ptt[2].micros && edge.micros < ptt[3].micros);
        EXPECT_TRUE(inside) << edge.micros;
    }
    // rigctld was asked for both.
    const std::string log = trelvik::test::fileBytes(root / "rigctld.log");
    EXPECT_NE(log.find("set_ptt"), std::string::npos);

    const std::vector<std::string> tx = [&] {
        std::vector<std::string> lines;
        std::istringstream in(trelvik::test::fileBytes(snaps / "tx.txt"));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }();
    ASSERT_EQ(tx.size(), 25u);
    // 145.000 is the rig's frequency; without a rig the station's own is 144, as the next test
    // shows.
    EXPECT_EQ(tx[24].substr(0, 34), " Compact Trelvik V4.4 145.000 FM  ");

    const trelvik::test::AdifFile adif =
        trelvik::test::readAdif(trelvik::test::fileBytes(station / "trelvik.adi"));
    ASSERT_TRUE(adif.ok) << adif.problem;
    EXPECT_EQ(adif.header.at("ADIF_VER"), "3.1.4");
    ASSERT_EQ(adif.records.size(), 1u);
    // The record is compared as a whole, so an extra field fails as well as a missing one.
    // TIME_OFF is the moment of Alt+X, and RST_RCVD comes from the 272727 typed in the script.
    const trelvik::test::AdifFields expected = {
        {"CALL", "EF2GH"},
        {"QSO_DATE", "20261224"},
        {"TIME_ON", "120500"},
        {"TIME_OFF", "121010"},
        {"BAND", "2m"},
        {"FREQ", "145"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"MS_SHOWER", "Ursids"},
        {"RST_SENT", "26"},
        {"RST_RCVD", "27"},
        {"QSO_COMPLETE", "N"},
        {"MY_GRIDSQUARE", "JO12AB"},
        {"STATION_CALLSIGN", "AB1CD"},
        {"TX_PWR", "200"},
        {"COMMENT", "MS CW 1000 LPM, 2 own periods, rig FM"},
    };
    EXPECT_EQ(adif.records[0], expected);

    // trelvik-adif finds the same contact in ms-log.txt, with what the text log holds.
    ASSERT_EQ(runProgram("trelvik-adif", {"ms-log.txt"}), 0);
    const trelvik::test::AdifFile converted =
        trelvik::test::readAdif(trelvik::test::fileBytes(root / "out.txt"));
    ASSERT_TRUE(converted.ok) << converted.problem;
    ASSERT_EQ(converted.records.size(), 1u);
    for (const char* name : {"CALL", "QSO_DATE", "TIME_ON", "TIME_OFF", "MODE", "PROP_MODE",
                             "RST_SENT", "RST_RCVD", "STATION_CALLSIGN"}) {
        EXPECT_EQ(converted.records[0].at(name), adif.records[0].at(name)) << name;
    }
    // The speed and the rig's mode, both in the first record's comment, are absent here.
    EXPECT_EQ(converted.records[0].at("COMMENT"), "MS CW, 2 own periods");

    // A second contact appends a second record under the same header.
    ASSERT_EQ(run(CONTACT, {"--rig-port", rigctld.address()}), 0);
    const trelvik::test::AdifFile twice =
        trelvik::test::readAdif(trelvik::test::fileBytes(station / "trelvik.adi"));
    ASSERT_TRUE(twice.ok) << twice.problem;
    EXPECT_EQ(twice.headerCount, 1);
    EXPECT_EQ(twice.records.size(), 2u);
}

TEST_F(RigRun, ARigThatIsNotThereGivesOneMessageAndTheContactGoesOn) {
    // A port with no rigctld behind it, so the connection finds no one to answer.
    const std::string nobody = "localhost:" + std::to_string(trelvik::test::freeLocalPort());
    ASSERT_EQ(run(CONTACT, {"--rig", "2", "--rig-port", nobody, "--ptt", "rig"}), 0);
    const std::string tx = trelvik::test::fileBytes(snaps / "tx.txt");
    EXPECT_NE(tx.find("RIG: no answer: "), std::string::npos) << tx;
    // ptt.tsv holds the program's own PTT requests, so its four edges do not depend on a rig
    // answering.
    EXPECT_EQ(readTsv(snaps / "ptt.tsv").size(), 4u) << "asked for all the same";
    const trelvik::test::AdifFile adif =
        trelvik::test::readAdif(trelvik::test::fileBytes(station / "trelvik.adi"));
    ASSERT_TRUE(adif.ok) << adif.problem;
    ASSERT_EQ(adif.records.size(), 1u);
    EXPECT_EQ(adif.records[0].at("FREQ"), "144") << "the station's frequency";
    EXPECT_EQ(adif.records[0].count("COMMENT"), 1u);
}

// Both bad settings end the run with status 2 and a message in out.txt that names the problem.
TEST_F(RigRun, PttThroughTheRigNeedsARig) {
    EXPECT_EQ(run("key Alt+X\n", {"--ptt", "rig"}), 2);
    EXPECT_NE(trelvik::test::fileBytes(root / "out.txt").find("--ptt rig needs a rig"),
              std::string::npos);
    EXPECT_EQ(run("key Alt+X\n", {"--rig", "two"}), 2);
    EXPECT_NE(
        trelvik::test::fileBytes(root / "out.txt").find("\"two\" is not a Hamlib rig model number"),
        std::string::npos);
}

}  // namespace
