// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "testing/turkish_locale.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;

// Starting parameters accepted, "Y" at 12:04, partner EF2GH: the first transmission runs from
// 12:05:00 to 12:07:30, then the station receives until 12:10:00.
using test::CONTACT;

TEST(EntriesScenario, SpeedEntry) {
    Scenario scenario(
        "2026-12-24T12:04:00",
        CONTACT + "key F9\ntype 1200\nsnap fast\nkey F9\ntype 30\nkey Enter\nsnap slow\n");
    scenario.run();
    // In the form the screen first shows and each refresh redraws.
    EXPECT_EQ(scenario.snapText("fast", 8, 2, 19), "Speed:.. 1200  LPM");
    EXPECT_EQ(scenario.snapText("slow", 8, 2, 19), "Speed:.. 40    LPM");
    EXPECT_EQ(scenario.station.msSpeedLpm, 40);
    // At 40 letters a minute a dot lasts 6000000 / 40 = 150000 microseconds. The timing has to
    // follow the raised speed and not the 30 that was typed.
    EXPECT_EQ(scenario.records.timing.msDotMicros, 6000000 / 40);
    EXPECT_EQ(scenario.snapText("slow", 8, 42, 64), std::string(23, ' '));
}

TEST(EntriesScenario, ShorterSpeedClearsTheLongerOneAtTheNextRefresh) {
    // The refresh of second 05 redraws the speed: nothing of the old value may stay.
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"type 30\nkey Enter\n", " 40    LPM"},
        {"type 999\nkey Enter\n", " 999   LPM"},
        {"type 1200\n", " 1200  LPM"},
    };
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00",
                          CONTACT + "key F9\n" + c.keys + "until 12:04:06\nsnap refreshed\n");
        scenario.run();
        // The number is padded so that LPM stays in columns 17 to 19 whether the speed has two,
        // three or four digits.
        EXPECT_EQ(scenario.snapText("refreshed", 8, 10, 19), c.shown) << c.keys;
    }
}

TEST(EntriesScenario, RegionOneReportTakesTwoKeys) {
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT + "key F2\nkey 2\nkey Enter\nuntil 12:05:30\n");
    scenario.run();
    // Enter after a single digit counts as the second key, so the report is "2" with a carriage
    // return. The message repeats that pair three times.
    EXPECT_EQ(scenario.records.state.reportToSend, "2\r");
    EXPECT_EQ(scenario.records.state.messageText, "EF2GH AB1CD 2\r2\r2\r");
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The carriage return is keyed as a word gap.
    EXPECT_NE(texts[0].find("EF2GH AB1CD 2 2 2 EF2GH AB1CD 2 2 2 "), std::string::npos) << texts[0];
}

TEST(EntriesScenario, SReportTakesOneKey) {
    Scenario scenario("2026-12-24T12:04:00", CONTACT + "key F2\nkey 5\nsnap done\n");
    // Set between building the scenario and running it, so the run starts with S-reports chosen.
    scenario.station.usSReports = 1;
    scenario.run();
    // The single key 5 ends the entry without Enter, and the report is put after each of the two
    // calls.
    EXPECT_EQ(scenario.records.state.messageText, "EF2GH S5 AB1CD S5 ");
    EXPECT_EQ(scenario.snapText("done", 3, 11, 28), "EF2GH S5 AB1CD S5 ");
    EXPECT_EQ(scenario.snapText("done", 8, 17, 33), "LPM. Report:... 5");
}

TEST(EntriesScenario, EnteredReportIsShownAtOnce) {
    // Before the first period starts nothing else redraws the values.
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT +
                          "key F2\ntype 26\nsnap f2\nkey F1\ntype EF2GH\nkey Enter\n"
                          "key F3\ntype 37\nsnap f3\n");
    scenario.run();
    EXPECT_EQ(scenario.snapText("f2", 8, 17, 34), "LPM. Report:... 26");
    EXPECT_EQ(scenario.snapText("f3", 8, 17, 34), "LPM. Report:... 37");
}

TEST(EntriesScenario, F3WithoutAReportKeepsTheMessageUntilTheReportIsIn) {
    // Rogers without a report would be taken for final rogers: none is keyed meanwhile, and an
    // entry left empty changes nothing.
    const struct {
        const char* report;
        const char* message;
    } cases[] = {{"26", "EF2GH AB1CD R26R26R26"}, {"", "EF2GH AB1CD"}};
    for (const auto& c : cases) {
        // For the empty report no type line goes into the script, so Enter is the only key the
        // entry gets.
        const std::string typed = *c.report != '\0' ? std::string("type ") + c.report + "\n" : "";
        Scenario scenario("2026-12-24T12:04:00",
                          CONTACT + "until 12:05:10\nkey F3\nwait 1\nsnap asking\nwait 2\n" +
                              typed + "key Enter\nwait 1\nsnap done\nuntil 12:05:20\n");
        scenario.station.reportRepeats = 3;
        scenario.run();
        EXPECT_EQ(scenario.snapText("asking", 3, 11, 30), "EF2GH AB1CD         ") << c.report;
        EXPECT_EQ(scenario.snapText("asking", 5, 2, 9), "REPORT:?") << c.report;
        EXPECT_EQ(scenario.records.state.messageText, c.message) << c.report;
        const auto texts = scenario.keyedTexts();
        ASSERT_EQ(texts.size(), 1u);
        // "RRR" after the own call would be the rogers without a number that must not be keyed
        // while the report is still being asked for.
        EXPECT_EQ(texts[0].find("AB1CD RRR"), std::string::npos) << c.report;
    }
}

TEST(EntriesScenario, FortyCharacterReceivedText) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
    std::string script = CONTACT + "until 12:08:00\nkey L\ntype ";
    // The text is typed in pieces of 31, 1 and 8 characters, to catch the screen on both sides of
    // the point where the entry line is full.
    script += text.substr(0, 31);
    script += "\nsnap shown31\ntype ";
    script += text.substr(31, 1);
    script += "\nsnap cleared\ntype ";
    script += text.substr(32);
    script += "\nsnap rest\nkey Enter\nsnap done\nuntil 12:12:40\n";
    Scenario scenario("2026-12-24T12:04:00", script);
    scenario.run();
    // "Rcvd?:" fills columns 42 to 47, the 31 characters 48 to 78, and the cursor stands in 79.
    EXPECT_EQ(scenario.snapText("shown31", 18, 42, 79), "Rcvd?:" + text.substr(0, 31) + "_");
    // The 32nd character clears the line and puts the cursor back in column 48. The characters
    // typed so far are gone from the screen only: the log line below still has all 40.
    EXPECT_EQ(scenario.snapText("cleared", 18, 48, 80), "_" + std::string(32, ' '));
    EXPECT_EQ(scenario.snapText("rest", 18, 48, 57), text.substr(32) + "_ ");
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The window is 32 columns wide, so of the 40 characters it shows the last 32, in lower case.
    EXPECT_EQ(scenario.snapText("done", 17, 48, 79), lower.substr(8));
    EXPECT_EQ(scenario.snapText("done", 18, 42, 79), std::string(38, ' '));
    // The whole text is one log line and stands before the line of the transmit period that starts
    // at 12:10:00.
    EXPECT_NE(scenario.logText().find(std::string(13, ' ') + "R " + lower + "\r\n12:10:00 p2  T"),
              std::string::npos)
        << scenario.logText();
    EXPECT_EQ(scenario.records.logCounters.burstCount, 1);
}

TEST(EntriesScenario, ReceivedLinesComeBackAsShownAfterTheSkedEditor) {
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT +
                          "until 12:08:00\nkey L\ntype one\nkey Enter\nkey L\ntype two\n"
                          "key Enter\nsnap before\nkey S\nwait 1\nsnap after\n");
    // An editor that returns at once without choosing anything, so all that is tested is that the
    // screen comes back.
    scenario.skedEditor = [] {};
    scenario.run();
    for (int row = 12; row <= 17; ++row) {
        EXPECT_EQ(scenario.snapText("after", row, 48, 79), scenario.snapText("before", row, 48, 79))
            << row;
    }
    EXPECT_EQ(scenario.snapText("after", 16, 48, 50), "one");
    // The second text is joined to the first with a plus sign, and the earlier line has moved up
    // to row 16.
    EXPECT_EQ(scenario.snapText("after", 17, 48, 54), "one+two");
}

TEST(EntriesScenario, TimeEntryRefusesBadTimesAndSetsTheClock) {
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT +
                          "until 12:08:00\nkey PgUp\ntype 250000\nsnap refused\ntype 126000\n"
                          "snap again\ntype 235959\nsnap set\n");
    scenario.run();
    EXPECT_EQ(scenario.snapText("refused", 7, 42, 59), "Set time _        ");
    EXPECT_EQ(scenario.snapText("again", 7, 42, 59), "Set time _        ");
    EXPECT_EQ(scenario.snapText("set", 7, 42, 61), std::string(20, ' '));
    const std::int64_t secondsOfDay = scenario.clock().utcMicros() / 1000000 % 86400;
    // 23:59:59 is second 86399, the highest the remainder can reach, so the clock must stand
    // exactly there and not have passed midnight.
    EXPECT_GE(secondsOfDay, 23 * 3600 + 59 * 60 + 59);
}

TEST(EntriesScenario, TimeEntryCancelledByEnter) {
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT + "until 12:08:00\nkey PgUp\ntype 12\nkey Enter\nsnap cancelled\n");
    scenario.run();
    EXPECT_EQ(scenario.records.timeEntry.timeEntryActive, 0);
    EXPECT_EQ(scenario.snapText("cancelled", 7, 42, 58), std::string(17, ' '));
    // The clock must still be running on from 12:08:00, below 12:09:00 or second 43740. The two
    // digits typed before Enter have no effect on it.
    EXPECT_LT(scenario.clock().utcMicros() / 1000000 % 86400, 12 * 3600 + 9 * 60);
}

TEST(EntriesScenario, LocatorEntryRefusesLettersPastTheGrid) {
    Scenario scenario("2026-12-24T12:04:00",
                      CONTACT + "key F10\ntype zz99zz\nsnap refused\ntype jo43xn\nsnap taken\n");
    scenario.run();
    // Refused: the entry starts again, empty, and the path figures are not touched.
    EXPECT_EQ(scenario.snapText("refused", 8, 42, 62), "Set locator:  _      ");
    // A number too wide for its field would be printed with a "%" in front.
    for (const std::string& line : scenario.snapLines("refused")) {
        EXPECT_EQ(line.find(",%"), std::string::npos) << line;
        EXPECT_EQ(line.find(" %"), std::string::npos) << line;
    }
    EXPECT_EQ(scenario.propagation.path.partnerLocator, "JO43XN");
    EXPECT_EQ(scenario.snapText("taken", 8, 42, 64), std::string(23, ' '));
}

TEST(EntriesScenario, CallsAndLocatorsTypedUnderATurkishLocaleAreUpperCasedAsAscii) {
    // There the C library's upper case of "i" is "i" itself.
    const test::TurkishLocale locale;
    // Skipped where the locale cannot be set, since the test would then pass without trying
    // anything.
    if (!locale.active()) GTEST_SKIP() << locale.problem();
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype g4ijk\nkey Enter\nkey F10\ntype io91wm\n"
                      "snap taken\n");
    scenario.run();
    EXPECT_EQ(scenario.records.state.partnerCall, "G4IJK");
    EXPECT_EQ(scenario.records.state.messageText, "G4IJK AB1CD");
    EXPECT_EQ(scenario.propagation.path.partnerLocator, "IO91WM");
    EXPECT_EQ(scenario.snapText("taken", 8, 42, 64), std::string(23, ' '));
}

TEST(EntriesScenario, ALocatorSetBeforeTheCallIsKeptByF1AndDroppedForTheNextPartner) {
    const std::string first =
        "key Enter\nkey Y\nkey F10\ntype jo43xn\nkey F1\ntype EF2GH\nkey Enter\nsnap first\n";
    {
        // In its own block, so this scenario is gone before the second one is built and replays
        // the same keys from the start.
        Scenario kept("2026-12-24T12:04:00", first);
        kept.run();
        EXPECT_EQ(kept.propagation.path.partnerLocator, "JO43XN");
        EXPECT_EQ(kept.records.state.partnerLocatorKnown, 1);
        EXPECT_GT(kept.propagation.path.qrbKm, 200) << "the path to JO43XN, not a guess";
        EXPECT_EQ(kept.snapText("first", 11, 27, 32), "JO43XN");
    }
    Scenario next("2026-12-24T12:04:00", first + "key F1\ntype IJ3KL\nkey Enter\n");
    next.run();
    EXPECT_EQ(next.records.state.partnerCall, "IJ3KL");
    // The locator was known for EF2GH only. Keeping it for IJ3KL would show a path to the wrong
    // station.
    EXPECT_EQ(next.records.state.partnerLocatorKnown, 0);
    EXPECT_NE(next.propagation.path.partnerLocator, "JO43XN");
}

TEST(EntriesScenario, ChoicesThatNeedAPartnerBeepAndChangeNothing) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F6\ntype NA\nsnap cq\nkey F2\nsnap after\n");
    // After a CQ the partner is "nobody", so F2 has no one to send a report to. The checks cover
    // all it could have changed: the message, the editing flag and the prompt in row 5.
    scenario.run();
    EXPECT_EQ(scenario.records.state.partnerCall, "nobody");
    EXPECT_EQ(scenario.records.state.messageText, "CQNA AB1CD");
    EXPECT_EQ(scenario.records.entry.editing, 0);
    EXPECT_EQ(scenario.snapText("after", 5, 2, 9), std::string(8, ' '));
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(EntriesScenario, EveryReceivedTextReachesTheLog) {
    // A station that transmits first: text entered before or during its first period.
    const std::string header = "-----------------24-12-2026-Trelvik v4.4 -------------------\r\n";
    // Thirteen blanks stand in front of the R, where the lines of transmit periods carry time and
    // period number.
    const std::string received = std::string(13, ' ') + "R hello\r\n";
    const struct {
        const char* when;
        std::string script;
        std::string logged;
    } cases[] = {
        {"first transmit period", "until 12:05:10\nkey L\ntype hello\nkey Enter\nuntil 12:07:40\n",
         header + received + "12:05:00 p1  T EF2GH AB1CD\r\n"},
        {"waiting", "until 12:04:20\nkey L\ntype hello\nkey Enter\nuntil 12:07:40\n",
         header + received + "12:05:00 p1  T EF2GH AB1CD\r\n"},
        {"waiting, then Alt+X", "until 12:04:20\nkey L\ntype hello\nkey Enter\nwait 5\n",
         header + received + "               PROGRAM ABORTED   @12:04:2"},
    };
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00", CONTACT + c.script);
        scenario.run();
        // The log has to begin with this text. A word received at 12:05:10 stands before the line
        // of the period that began at 12:05:00. The aborted case ends at "@12:04:2" and so leaves
        // the last digit of the second open.
        EXPECT_EQ(scenario.logText().rfind(c.logged, 0), 0u) << c.when << "\n"
                                                             << scenario.logText();
    }
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(EntriesScenario, ACqWithoutAPartnerShowsThePathForATypicalThousandKilometres) {
    // Each refresh of the summary (after the letters, at second 05, at the receive period)
    // keeps the path of 1000 km, due north.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F6\ntype NA\nkey Enter\nwait 1\nsnap entered\n"
                      "until 12:04:06\nsnap minute\nuntil 12:07:40\nsnap receive\n");
    scenario.run();
    EXPECT_EQ(scenario.records.state.partnerCall, "nobody");
    EXPECT_EQ(scenario.records.state.messageText, "CQNA AB1CD");
    for (const char* snap : {"entered", "minute", "receive"}) {
        // Columns 16 to 20 hold five characters. The degree sign takes one column, although it is
        // two bytes in UTF-8.
        EXPECT_EQ(scenario.snapText(snap, 12, 16, 20), "  0\u00b0,") << snap;
        EXPECT_EQ(scenario.snapText(snap, 12, 28, 33), "1000km") << snap;
    }
    EXPECT_EQ(scenario.propagation.path.qrbKm, 1000);
}

TEST(EntriesScenario, TheCqPathStaysAfterTheSkedEditor) {
    // The editor is left without taking a sked: the CQ is still to nobody, 1000 km away.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F6\nkey Enter\nkey S\nwait 1\nsnap back\n");
    scenario.skedEditor = [] {};
    scenario.run();
    EXPECT_EQ(scenario.records.state.partnerCall, "nobody");
    EXPECT_EQ(scenario.snapText("back", 12, 28, 33), "1000km");
}

}  // namespace
}  // namespace trelvik
