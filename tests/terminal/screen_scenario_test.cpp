// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/display/render.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;
using test::transitionsOf;

using test::CONTACT;

// Plays keys and clicks through the terminal and checks what the operator would have seen,
// together with the records and keying that resulted. A script names its snapshots with snap, and
// snapText() reads them back by name with rows and columns counted from 1, so script and checks
// must be changed together. Display type, speeds and a replacement keying line are set between
// building the Scenario and run(). Where the screen alone cannot prove the point, the tests turn
// to key edges, the log file or the pixels of the picture.
TEST(ScreenScenario, F8LabelInTheReceivePhaseOnlyOnItsMiddleRow) {
    // Rows 20 and 22 are clicked at 12:08:00 and must do nothing; row 21, the middle one, is
    // clicked ten seconds later and must start the transmission.
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT +
                          "until 12:08:00\nclick 20 48\nclick 22 48\nuntil 12:08:10\n"
                          "click 21 48\nuntil 12:08:20\n");
    scenario.run();
    const auto edges = transitionsOf(scenario.edges());
    ASSERT_FALSE(edges.empty());
    double secondStart = 0.0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        // A pause of more than 5 seconds between two edges is the receive phase, so the edge after
        // it begins the second transmission. Without such a pause secondStart stays 0 and the
        // check below fails.
        if (edges[i].micros - edges[i - 1].micros > 5000000) {
            secondStart = scenario.secondsOfDay(edges[i].micros);
            break;
        }
    }
    // A click that took effect on row 20 or 22 would give about 12:08:00, far outside the
    // tolerance of 0.1 seconds.
    EXPECT_NEAR(secondStart, 12 * 3600 + 8 * 60 + 10, 0.1);
}

TEST(ScreenScenario, ArrowsChangeTheBackgroundOnlyBeforeAMessage) {
    std::string ups;
    // The colour starts at 1, so 14 of the 16 presses reach 15 and the last two must not wrap it
    // round.
    for (int i = 0; i < 16; ++i) ups += "key Up\n";
    Scenario scenario("2026-12-24T12:04:00", "key Enter\nkey Y\n" + ups +
                                                 "snap top\nkey Down\nkey F1\ntype EF2GH\n"
                                                 "key Enter\nkey Down\nkey Down\nsnap chosen\n");
    scenario.run();
    // 1 + 14 = 15, a further Up only beeps; Down once before the message.
    EXPECT_EQ(scenario.console().backgroundColour, 14);
}

TEST(ScreenScenario, LogOffDisablesTheReceivedTextEntry) {
    // Up, Up: Period; Right: Ms-log; Enter toggles it off; back down to Accept.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Up\nkey Up\nkey Right\nkey Enter\nkey Left\nkey Down\nkey Down\n"
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:08:00\nkey L\n"
                      "click 11 50\nwait 1\nsnap receive\nuntil 12:10:30\n");
    scenario.run();
    // The terminal works on the scenario's own station, so the setting toggled in the menu from 1
    // to 0 can be read here.
    EXPECT_EQ(scenario.station.msLogOn, 0);
    EXPECT_EQ(scenario.snapText("receive", 11, 42, 74), "LOG: OFF" + std::string(25, ' '));
    EXPECT_EQ(scenario.snapText("receive", 18, 42, 47), std::string(6, ' '));
    // The script tries both ways into the entry, the L key and a click on row 11; neither may have
    // opened it.
    EXPECT_EQ(scenario.records.entry.editing, 0);
    // The hook for the end of the run is given the same setting, so not even the closing lines are
    // written.
    EXPECT_EQ(scenario.logText(), "");
}

TEST(ScreenScenario, CgaFormHasSeparatorsAndNoFrames) {
    Scenario scenario("2026-12-24T12:04:00", CONTACT + "snap cga\n");
    scenario.station.displayType = "CGA";
    scenario.run();
    const std::string separator = [] {
        std::string line;
        // Each of these characters has three bytes in UTF-8, but snapText() counts characters, so
        // 80 of them fill the row.
        for (int i = 0; i < 80; ++i) line += "\u2500";
        return line;
    }();
    for (int row : {2, 6, 10, 19, 23})
        EXPECT_EQ(scenario.snapText("cga", row, 1, 80), separator) << row;
    EXPECT_EQ(scenario.snapText("cga", 20, 2, 4), " F1");
}

TEST(ScreenScenario, TransmitPhaseLabels) {
    Scenario scenario("2026-12-24T12:04:00", CONTACT + "until 12:06:15\nsnap vga\n");
    scenario.station.displayType = "VGA";
    scenario.run();
    // Columns 2 to 20 are as wide as "STBY, waiting start", so the expected blanks also show that
    // nothing of that longer label is left behind.
    EXPECT_EQ(scenario.snapText("vga", 1, 2, 20), "XMIT PERIOD        ");
    EXPECT_EQ(scenario.snapText("vga", 21, 47, 50), "XMIT");
    // The PgUp and S labels are blank while transmitting.
    EXPECT_EQ(scenario.snapText("vga", 21, 69, 79), std::string(11, ' '));
    EXPECT_EQ(scenario.snapText("vga", 22, 69, 79), std::string(11, ' '));
}

TEST(ScreenScenario, TheSkedEditorLeftWhileWaitingGivesTheWaitingLabelBack) {
    Scenario scenario("2026-12-24T12:04:00", CONTACT + "snap before\nkey S\nwait 1\nsnap after\n");
    // An editor that returns at once: S opens and leaves it, and the terminal has to put its own
    // label back.
    scenario.skedEditor = [] {};
    scenario.run();
    EXPECT_EQ(scenario.snapText("before", 1, 2, 20), "STBY, waiting start");
    EXPECT_EQ(scenario.snapText("after", 1, 2, 20), "STBY, waiting start");
}

TEST(ScreenScenario, NoStarFieldWherePicturesAreShownInBlocks) {
    // Among the stars are points of colour 5 (magenta), a colour the screen has nowhere else.
    for (const bool inBlocks : {false, true}) {
        SCOPED_TRACE(inBlocks);
        Scenario scenario("2026-12-24T12:04:00", CONTACT + "snap screen\n", inBlocks);
        scenario.run();
        RgbImage image;
        ASSERT_TRUE(readPng((scenario.snapDir() / "screen.png").string(), image));
        // 0xAA00AA is that magenta as red, green and blue. The exact number of points is left
        // open.
        const auto points = std::count(image.pixels.begin(), image.pixels.end(), 0xAA00AAu);
        if (inBlocks) {
            EXPECT_EQ(points, 0);
        } else {
            EXPECT_GT(points, 5) << "the window has its stars";
        }
    }
}

TEST(ScreenScenario, XOnTheStartingScreenSelectsTheBusyLoops) {
    Scenario scenario("2026-12-24T12:04:00", "key x\nkey Enter\nkey Y\nsnap xt\n");
    scenario.run();
    // Read after run(), which starts with fresh records.
    EXPECT_EQ(scenario.records.machineClass, XT_CLASS);
    EXPECT_EQ(scenario.snapText("xt", 25, 40, 79), "Alt+X B P Ctrl+R Ctrl+T XT-Keying Com 1 ");
}

TEST(ScreenScenario, StartingScreen) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key F1\nsnap start\nkey Up\nkey Up\nkey Enter\n"
                      "key Enter\nkey Enter\nkey Enter\nkey Enter\nsnap cycled\n"
                      "key Down\nkey Down\nkey Enter\n");
    scenario.run();
    EXPECT_EQ(scenario.snapText("start", 1, 26, 56), "MS CW STARTING PARAMETER SET-UP");
    EXPECT_EQ(scenario.snapText("start", 5, 2, 20), "\u2588\u2588 My call: AB1CD  ");
    EXPECT_EQ(scenario.snapText("start", 6, 5, 24), "[Max. 10 characters]");
    // Five times Enter on the period from 2.5: 5, 0.25, 1, 2 and 2.5 again.
    EXPECT_EQ(scenario.snapText("cycled", 10, 12, 19), " 2.50min");
    // 2.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(scenario.records.run.runPeriodMinutes, 2.5f);
    EXPECT_EQ(scenario.records.run.runMyCall, "AB1CD");
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// A USB adapter pulled out after a few elements.
class VanishingLine : public KeyingLine {
  public:
    void write(int value) override {
        // The first 40 writes are keyed. The 41st and later ones set the failure and leave the
        // line at 0 whatever value was asked, so a lost line does not read as key down.
        if (++writes > 40) {
            failure_ = "/dev/ttyUSB0: No such device";
            last_ = 0;
            return;
        }
        last_ = value;
        ++keyed;
    }
    int lastValue() const override { return last_; }
    std::string failure() const override { return failure_; }
    int writes = 0;
    int keyed = 0;

  private:
    int last_ = 0;
    std::string failure_;
};

TEST(ScreenScenario, AVanishedKeyingLineIsReportedOnceAndTheRunGoesOn) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:06:00\nsnap lost\n"
                      "until 12:10:20\nsnap again\n");
    auto line = std::make_unique<VanishingLine>();
    // The pointer is taken before the line moves to the Pc and stays valid while the Pc keeps it.
    // It gives access to the counts, since scenario.edges() works only with the recording line.
    VanishingLine* vanishing = line.get();
    scenario.pc().setKeyingLine(COM1_ADDRESS, std::move(line));
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    const std::string message = "KEYING LINE: /dev/ttyUSB0: No such device - going on unkeyed";
    // The last column is inclusive: a message of 60 characters that starts in column 2 ends in
    // column 61.
    EXPECT_EQ(scenario.snapText("lost", 24, 2, 1 + static_cast<int>(message.size())), message);
    // The second own period, from 12:10:00, is still entered although nothing can be keyed any
    // more.
    EXPECT_EQ(scenario.snapText("again", 1, 2, 12), "XMIT PERIOD");
    // Reaching 40 shows that the line really was used up to its failure, not dropped earlier.
    EXPECT_EQ(vanishing->keyed, 40);
    EXPECT_EQ(vanishing->lastValue(), 0);
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(ScreenScenario, TheUtClockRunsDuringASlowIdentification) {
    // At 40 LPM "DE AB1CD" takes from 12:05:00.5 to past 12:05:04.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:05:02\n"
                      "wait 0.5\nsnap identification\n");
    scenario.station.cwIdSpeedLpm = 40;
    scenario.run();
    // The snapshot falls at 12:05:02.5, in the middle of the identification, so keying must not
    // hold up the clock on the screen.
    EXPECT_EQ(scenario.snapText("identification", 1, 69, 79), "UT 12:05:02");
    // The identification was still being keyed then.
    const auto edges = transitionsOf(scenario.edges());
    ASSERT_FALSE(edges.empty());
    // An edge after 12:05:02 proves that the clock was drawn during keying and not once it was
    // over.
    EXPECT_GT(scenario.secondsOfDay(edges.back().micros), 12 * 3600 + 5 * 60 + 2.0);
}

TEST(ScreenScenario, TheUtClockRunsInEveryPhaseOnBothDisplays) {
    // Each snapshot is taken half a second into its second, the clock drawn for it.
    const std::string script =
        "key Enter\nuntil 12:04:03\nwait 0.5\nsnap question\nkey Y\nuntil 12:04:09\nwait 0.5\n"
        "snap idle\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:04:21\nwait 0.5\nsnap waiting\n"
        "until 12:05:17\nwait 0.5\nsnap transmit\nuntil 12:08:44\nwait 0.5\nsnap receive\n";
    const struct {
        const char* snap;
        const char* shown;
    } cases[] = {
        {"question", "UT 12:04:03"}, {"idle", "UT 12:04:09"},    {"waiting", "UT 12:04:21"},
        {"transmit", "UT 12:05:17"}, {"receive", "UT 12:08:44"},
    };
    // The whole script is played again for each display, with a fresh Scenario, because the
    // display type has to be set before run().
    for (const char* display : {"VGA", "CGA"}) {
        Scenario scenario("2026-12-24T12:04:00", script);
        scenario.station.displayType = display;
        scenario.run();
        for (const auto& c : cases) {
            // The clock shows whole seconds: a snapshot at 12:04:03.5 must read 12:04:03, and a
            // clock that stood still in one phase would show an earlier time.
            EXPECT_EQ(scenario.snapText(c.snap, 1, 69, 79), c.shown) << display << " " << c.snap;
        }
    }
}

}  // namespace
}  // namespace trelvik
