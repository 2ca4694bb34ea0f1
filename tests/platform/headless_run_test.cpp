// SPDX-License-Identifier: GPL-3.0-or-later
// A small program driven end to end by a headless script on the simulated clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/render.h"
#include "platform/files/files.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "testing/temporary_files.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Small polling programs run on a Pc whose keys, mouse clicks and waits come from a parsed script
// through HeadlessFrontEnd. Control passes back and forth: the program reads input and calls idle
// when there is none, and on the simulated clock those empty polls are what carry a pending wait
// forward. Once the script is used up, the front end has the trap 21 handler run, which throws
// EndOfRun to unwind the loop. finish needs the Pc's screen, so it is called while the Pc lives,
// and the final files are read back after it.
constexpr std::int64_t START = 1798113840LL * 1000000;  // 2026-12-24 12:04:00 UT

struct Seen {
    std::vector<std::string> keys;
    std::vector<std::int64_t> keyTimes;
    std::vector<MouseReading> clicks;
    int f1Traps = 0;
    bool ended = false;
};

// Prints what it reads, polls the mouse, keys the line once, ends by Alt+X.
void runLoopProgram(Pc& pc, Seen& seen) {
    // Trap 1 needs no defineKeyTrap, as F1 belongs to it from the start, while trap 21 is given
    // its key here: Alt with scan code 45, the X key.
    pc.keyboard.onKeyTrap(1, [&] { ++seen.f1Traps; });
    pc.keyboard.keyTrapOn(1);
    pc.keyboard.defineKeyTrap(21, KEY_FLAG_ALT, 45);
    // The throw leaves through whichever Pc call runs the handler, so every such call in the loop
    // has to stay inside the try block below.
    pc.keyboard.onKeyTrap(21, [] { throw EndOfRun{}; });
    pc.keyboard.keyTrapOn(21);
    pc.screen.print("READY ");
    try {
        // The bound turns a run that never ends into a failed check on seen.ended instead of a
        // test that hangs.
        for (int turn = 0; turn < 10000000; ++turn) {
            pc.service();
            const std::string key = pc.keyboard.readKey();
            const MouseReading mouse = pc.mouse.read();
            if (mouse.buttons != 0) seen.clicks.push_back(mouse);
            if (!key.empty()) {
                seen.keys.push_back(key);
                // The time is taken before the key is acted on, so the 6 ms of keying after Esc
                // does not count in its own entry.
                seen.keyTimes.push_back(pc.clock.utcMicros());
                if (key == "\x1b") {
                    // On the simulated clock this gives two edges exactly 6000 microseconds apart,
                    // which the keying file is later compared with.
                    KeyingLine& line = pc.keyingLine(COM1_ADDRESS);
                    line.write(3);
                    pc.clock.waitMicros(6000);
                    line.write(0);
                } else {
                    pc.screen.print(key);
                }
            } else if (mouse.buttons == 0) {
                // Idle is called only on a turn that brought neither key nor click. Since an empty
                // poll moves a pending wait on by 1 ms, idling after input would shift the times
                // the tests compare exactly.
                pc.idle();
            }
        }
    } catch (const EndOfRun&) {
        seen.ended = true;
    }
}

// Gives each test an output folder of its own. The process id in the name keeps test processes
// running at the same time apart, and the folder is removed before as well as after, in case an
// ended process with the same id left one behind.
class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is only named here, not created: the front end makes it when it writes, and a
        // test that needs it earlier creates it itself.
        dir_ = fs::temp_directory_path() / ("trelvik-headless-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string read(const std::string& name) {
        std::string text;
        // A failed read is reported under the file's name but does not stop the test; the caller
        // then compares whatever text it got.
        EXPECT_EQ(readWholeFile(dir_ / name, text), 0) << name;
        return text;
    }
    fs::path dir_;
};

TEST_F(HeadlessRun, KeysClicksWaitsSnapshotsAndTheEnd) {
    const std::string script =
        "type AB\n"
        "key F1\n"
        "click 3 5\n"
        "rclick 25 80\n"
        "wait 2\n"
        "snap middle\n"
        "until 12:05:00\n"
        "key Esc\n";
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript(script, steps, error)) << error;
    SimulatedClock clock(START);
    HeadlessFrontEnd frontEnd(steps, dir_.string(), &clock);
    Seen seen;
    {
        // The Pc holds on to the clock and the front end, so both are declared outside this block
        // and outlive it.
        Pc pc(clock, frontEnd);
        runLoopProgram(pc, seen);
        frontEnd.finish(pc.screen);
    }
    EXPECT_TRUE(seen.ended);
    EXPECT_TRUE(frontEnd.endRequested());
    EXPECT_TRUE(frontEnd.scriptDone());
    // F1 is missing from the list because its trap took it, and the two typed letters arrive as
    // separate keys.
    ASSERT_EQ(seen.keys, (std::vector<std::string>{"A", "B", "\x1b"}));
    EXPECT_EQ(seen.f1Traps, 1) << "the trapped F1 reached its handler, not readKey";
    ASSERT_EQ(seen.clicks.size(), 2u) << "each click is seen by one read";
    EXPECT_EQ(seen.clicks[0].buttons, 1);
    EXPECT_EQ(seen.clicks[0].x, 36);  // centre of column 5 in 8-pixel cells
    EXPECT_EQ(seen.clicks[0].y, 20);  // centre of row 3 in the text mode's 8x8 cells
    EXPECT_EQ(seen.clicks[1].buttons, 2);
    // The far corner checks the same sums at their upper end: 79 * 8 + 4 = 636 across and 24 * 8 +
    // 4 = 196 down, still inside a 640 by 200 screen.
    EXPECT_EQ(seen.clicks[1].x, 636);
    EXPECT_EQ(seen.clicks[1].y, 196);
    // Time passes only while a wait is pending, 1 ms per empty poll.
    EXPECT_EQ(seen.keyTimes[0], START);
    // The 2 seconds of the earlier wait are part of this minute: until names a time of day, so
    // only 58 seconds were left to pass.
    EXPECT_EQ(seen.keyTimes[2], START + 60000000) << "until 12:05:00 is reached exactly";
    EXPECT_FALSE(clock.timePassing());

    const std::string middle = read("middle.txt");
    EXPECT_EQ(middle.substr(0, 8), "READY AB");
    // One line for each of the 25 screen rows, blank rows included.
    EXPECT_EQ(std::count(middle.begin(), middle.end(), '\n'), 25);
    RgbImage image;
    ASSERT_TRUE(readPng((dir_ / "middle.png").string(), image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(read("final.txt"), middle) << "Esc printed nothing";
    EXPECT_TRUE(fs::exists(dir_ / "final.png"));
    // Times in the file count from the start of the run, not from the UT epoch: Esc came after 60
    // s, and the key went up 6 ms later.
    EXPECT_EQ(read("keying.tsv"), "60000000\t3\n60006000\t0\n");
}

TEST_F(HeadlessRun, AScreenThatIgnoresAltXIsStillEndedAfterTheScript) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("type a\n", steps, error));
    SimulatedClock clock(START);
    HeadlessFrontEnd frontEnd(steps, dir_.string(), &clock);
    Pc pc(clock, frontEnd);
    pc.keyboard.defineKeyTrap(21, KEY_FLAG_ALT, 45);
    pc.keyboard.onKeyTrap(21, [] { throw EndOfRun{}; });
    // The handler stays defined while the trap is off, which is what lets the front end still end
    // the run through it.
    pc.keyboard.keyTrapOff(21);  // Alt+X reaches readKey, which drops it
    std::vector<std::string> keys;
    bool ended = false;
    try {
        // Nothing in this loop acts on the key it reads, so only the front end can stop it before
        // the bound.
        for (int turn = 0; turn < 1000000; ++turn) {
            pc.service();
            const std::string key = pc.keyboard.readKey();
            if (key.empty()) {
                pc.idle();
            } else {
                keys.push_back(key);
            }
        }
    } catch (const EndOfRun&) {
        ended = true;
    }
    EXPECT_TRUE(ended) << "ended through the program's own Alt+X handler";
    // Alt+X is read as a zero byte followed by its scan code 45, which is the character '-'. The
    // explicit length 2 is needed because a plain C string would end at the zero byte.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", std::string("\0-", 2)}));
}

TEST_F(HeadlessRun, WaitCountsProgramTimeWhenTheClockIsSetMeanwhile) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("wait 10\nkey a\nuntil 00:00:30\nkey b\n", steps, error));
    SimulatedClock clock(START);
    HeadlessFrontEnd frontEnd(steps, dir_.string(), &clock);
    Pc pc(clock, frontEnd);
    pc.idle();  // takes the wait
    // The time of day jumps back by 12 h 4 min while the wait is pending; a wait measured on that
    // clock would last hours too long.
    clock.setTimeOfDay(0, 0, 0);
    auto nextKey = [&] {
        std::string key;
        // The limit leaves room for the longest wait here, about 20001 polls of 1 ms from
        // 00:00:09.999 to 00:00:30.
        for (int turn = 0; turn < 100000 && key.empty(); ++turn) {
            key = pc.keyboard.readKey();
            if (key.empty()) pc.idle();
        }
        return key;
    };
    EXPECT_EQ(nextKey(), "a");
    // Steady time is untouched by setTimeOfDay, so it shows the full 10 seconds.
    EXPECT_EQ(clock.steadyMicros(), 10000000);
    // The clock was set 1 ms into the wait, at the first empty poll.
    EXPECT_EQ(clock.utcMicros(), START - 43440000000LL + 9999000);
    EXPECT_EQ(nextKey(), "b");
    EXPECT_EQ(clock.timeString(), "00:00:30") << "until follows the time of day";
}

TEST_F(HeadlessRun, RealClockWithoutKeyingWritesNoKeyingFile) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("key x\nwait 0.005\n", steps, error));
    RealClock clock;
    // With a null simulated clock the front end cannot move time on itself, so the 5 ms wait has
    // to pass on the real clock while the loop keeps polling.
    HeadlessFrontEnd frontEnd(steps, dir_.string(), nullptr);
    Pc pc(clock, frontEnd);
    Seen seen;
    const std::int64_t started = clock.steadyMicros();
    runLoopProgram(pc, seen);
    frontEnd.finish(pc.screen);
    EXPECT_TRUE(seen.ended);
    EXPECT_EQ(seen.keys, std::vector<std::string>{"x"});
    EXPECT_GE(clock.steadyMicros() - started, 5000) << "the wait took real time";
    EXPECT_TRUE(fs::exists(dir_ / "final.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "keying.tsv"));
}

// A long run keeps no edges in memory: they go to the file in blocks as they come, across a
// line made again (as after a restart), and the file appears whole at the end.
TEST_F(HeadlessRun, KeyingEdgesAreWrittenAsTheyComeAndNotKept) {
    SimulatedClock clock(START);
    HeadlessFrontEnd frontEnd({}, dir_.string(), &clock);
    frontEnd.keepKeyingEdges(false);
    constexpr int EDGES = 20000;
    {
        Pc pc(clock, frontEnd);
        for (int i = 0; i < EDGES; ++i) {
            // The replacement falls at 10000 ms, between the key-up written at 9999 ms and the
            // next key-down, which has an even index. The extra 0 therefore carries the same time
            // as the 3 that follows it.
            if (i == EDGES / 2) pc.setKeyingLine(COM1_ADDRESS, nullptr);  // writes one 0 more
            // The line is looked up again each turn because the one from the turn before may just
            // have been replaced.
            auto* line = dynamic_cast<RecordingKeyingLine*>(&pc.keyingLine(COM1_ADDRESS));
            ASSERT_NE(line, nullptr);
            line->write(i % 2 == 0 ? 3 : 0);
            clock.waitMicros(1000);
            ASSERT_TRUE(line->edges().empty());
        }
        const std::vector<std::string> pending = test::temporaryFilesIn(dir_);
        ASSERT_EQ(pending.size(), 1u) << "the file is being written";
        EXPECT_GT(fs::file_size(dir_ / pending[0]), 100000u) << "blocks went out meanwhile";
        EXPECT_FALSE(fs::exists(dir_ / "keying.tsv"));
        // The last write was a 0, so the key is already up and this adds no line: the file still
        // ends at 19999000.
        pc.forceKeyUp();
        frontEnd.finish(pc.screen);
    }
    EXPECT_FALSE(frontEnd.outputFailed());
    const std::string tsv = read("keying.tsv");
    // One line per write plus the one from the replacement, 20001 in all.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), EDGES + 1);
    EXPECT_TRUE(tsv.starts_with("0\t3\n1000\t0\n"));
    EXPECT_NE(tsv.find("\n9999000\t0\n10000000\t0\n10000000\t3\n"), std::string::npos)
        << "the old line's last edge, the one written when it was replaced, then the new line";
    EXPECT_TRUE(tsv.ends_with("\n19999000\t0\n"));
    EXPECT_EQ(test::temporaryFilesIn(dir_), std::vector<std::string>{});
}

TEST_F(HeadlessRun, SnapshotsThatCannotBeWrittenAreAFailedRun) {
    fs::create_directories(dir_);
    // A regular file where a folder is needed makes the write fail for every user, root included,
    // which folder permissions would not.
    std::ofstream(dir_ / "a-file") << "x";
    SimulatedClock clock(START);
    HeadlessFrontEnd frontEnd({}, (dir_ / "a-file" / "snaps").string(), &clock);
    Pc pc(clock, frontEnd);
    // Building the front end on an unusable folder reports nothing yet; the failure shows once
    // finish tries to write.
    EXPECT_FALSE(frontEnd.outputFailed());
    frontEnd.finish(pc.screen);
    EXPECT_TRUE(frontEnd.outputFailed());
}

}  // namespace
}  // namespace trelvik
