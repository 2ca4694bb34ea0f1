// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;
using test::transitionsOf;

// Starting parameters: the sked start time (the item two rows up), then accept.
std::string skedStart(const std::string& digits) {
    // Digits go in without colons: "235930" is stored as 23:59:30. The script stops once the
    // parameters are accepted, so callers go on with the answer to the start question.
    return "key Up\nkey Enter\ntype " + digits + "\nkey Down\nkey Enter\n";
}

// Gives the second of the day at which the key first goes down. A run that keyed nothing gives
// -1.0, which no expected time comes near, so the caller's EXPECT_NEAR fails instead of front()
// being read on an empty list.
double firstKeyDown(Scenario& scenario) {
    const auto edges = transitionsOf(scenario.edges());
    return edges.empty() ? -1.0 : scenario.secondsOfDay(edges.front().micros);
}

// At 23:59:40 a start of 23:59:30 has passed by ten seconds, so the date moves on a day, here
// across a year end, a February of 28 days and one of 29. At 23:59:20 it is still ten seconds
// ahead and the date stays. The record holds month-day-year, while the log header writes the day
// first.
TEST(SequencerScenario, SkedStartDateIsTomorrowWhenTheTimeHasPassed) {
    const struct {
        const char* clock;
        const char* date;
    } cases[] = {
        {"2026-12-31T23:59:40", "01-01-2027"},
        {"2027-02-28T23:59:40", "03-01-2027"},
        {"2028-02-28T23:59:40", "02-29-2028"},
        {"2026-06-15T23:59:20", "06-15-2026"},  // still to come today
    };
    for (const auto& c : cases) {
        Scenario scenario(c.clock, skedStart("235930") + "key Y\n");
        scenario.run();
        EXPECT_EQ(scenario.records.run.skedStartTime, "23:59:30");
        EXPECT_EQ(scenario.records.run.skedStartDate, c.date) << c.clock;
    }
}

// The sked lies twenty seconds ahead but on the next day, so a wait that compared only times of
// day would go wrong. Seconds of the day begin again at midnight, which is why key down is
// expected at 10.017 and not near 86410.
TEST(SequencerScenario, SkedStartAfterMidnightTransmitsFirst) {
    Scenario scenario(
        "2026-12-31T23:59:50",
        skedStart("000010") + "key Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 00:03:00\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.records.run.skedStartDate, "01-01-2027");
    EXPECT_NEAR(firstKeyDown(scenario), 10.017, 0.003);
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The
    // identification and the message come out of keyedTexts without a blank between them: "DE
    // AB1CD" runs straight into "EF2GH".
    EXPECT_EQ(texts[0].rfind("#DE AB1CDEF2GH AB1CD", 0), 0u);
    EXPECT_NE(scenario.logText().find("-----------------01-01-2027-Trelvik v4.4 ------"
                                      "-------------\r\n00:00:10 p1  T EF2GH AB1CD\r\n"),
              std::string::npos)
        << scenario.logText();
}

// With "N" the period from 12:05:00 to 12:07:30 is for receiving. The own transmission after it is
// still logged as p1, because the count follows own periods and not periods since the start.
TEST(SequencerScenario, ReceivingFirstAtASkedStartCountsTheFirstOwnPeriodAsOne) {
    Scenario scenario("2026-12-24T12:04:50",
                      skedStart("120500") +
                          "key N\nkey F1\ntype EF2GH\nkey Enter\n"
                          "until 12:06:00\nkey L\nwait 1\ntype ef2gh\nkey Enter\n"
                          "until 12:10:10\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    // Receives from the sked start, transmits from the boundary of 12:07:30.
    EXPECT_NEAR(firstKeyDown(scenario), 12 * 3600 + 7 * 60 + 30.017, 0.003);
    const std::string log = scenario.logText();
    // The text entered with "L" during the receive period must stand before the transmit line, in
    // lower case as typed. The header date is day-month-year here, unlike skedStartDate.
    EXPECT_NE(log.find("-----------------24-12-2026-Trelvik v4.4 -------------------\r\n" +
                       std::string(13, ' ') + "R ef2gh\r\n12:07:30 p1  T EF2GH AB1CD\r\n"),
              std::string::npos)
        << log;
}

TEST(SequencerScenario, WithoutASkedTheFirstBoundaryTransmitsOnYAndReceivesOnN) {
    // "N": the partner transmits first, so the first own period is the second one.
    const struct {
        const char* answer;
        double firstKeyDown;
        // Padded with blanks to 19 characters, because columns 2 to 20 are compared whole. A
        // remainder of the longer "STBY, waiting start" would therefore be noticed.
        const char* label;  // at 12:05:10
        const char* log;
    } cases[] = {
        {"Y", 12 * 3600 + 5 * 60 + 0.017, "XMIT PERIOD        ",
         "-------------------\r\n12:05:00 p1  T EF2GH AB1CD\r\n"},
        {"N", 12 * 3600 + 7 * 60 + 30.017, "RECEIVE PERIOD     ",
         "-------------------\r\n             R \r\n12:07:30 p1  T EF2GH AB1CD\r\n"},
    };
    for (const auto& c : cases) {
        // The start parameters are accepted at 12:04:00 without a sked, so the run waits for the
        // 12:05:00 boundary. The snapshot at 12:04:59 shows that the label holds until the last
        // second, and the script runs to 12:07:40 so that the "N" case still reaches its first
        // transmission at 12:07:30.
        Scenario scenario("2026-12-24T12:04:00",
                          std::string("key Enter\nkey ") + c.answer +
                              "\nkey F1\ntype EF2GH\nkey Enter\nwait 1\nsnap chosen\n"
                              "until 12:04:59\nsnap before\nuntil 12:05:10\nsnap started\n"
                              "until 12:07:40\n");
        scenario.run();
        EXPECT_EQ(scenario.snapText("chosen", 1, 2, 20), "STBY, waiting start") << c.answer;
        EXPECT_EQ(scenario.snapText("before", 1, 2, 20), "STBY, waiting start") << c.answer;
        EXPECT_EQ(scenario.snapText("started", 1, 2, 20), c.label) << c.answer;
        EXPECT_NEAR(firstKeyDown(scenario), c.firstKeyDown, 0.003) << c.answer;
        // With "N" the receive period passed without any entry, and the log still gets an "R" line
        // with nothing behind it.
        EXPECT_NE(scenario.logText().find(c.log), std::string::npos)
            << c.answer << scenario.logText();
    }
}

// Without the key press the wait would last until 12:05:00. F8 at 12:04:20 starts the transmit
// period forty seconds early, off the usual boundaries.
TEST(SequencerScenario, F8EndsTheFirstWaitAtOnce) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:04:20\n"
                      "key F8\nwait 1\nsnap started\n");
    scenario.run();
    EXPECT_EQ(scenario.snapText("started", 1, 2, 20), "XMIT PERIOD        ");
    // The tolerance is wider than the 0.003 used for starts at a boundary, since this start
    // follows a key press.
    EXPECT_NEAR(firstKeyDown(scenario), 12 * 3600 + 4 * 60 + 20.017, 0.01);
}

// The presses at 12:04:30, 12:07:00 and 12:08:30 start, stop and start the keying, and the end of
// the script at 12:09:00 stops it again. The boundary of 12:05:00 falls inside the first
// transmission and that of 12:07:30 inside the pause, so a sequencer still at work would show up
// in either.
TEST(SequencerScenario, SequencerOffSwitchesOnlyWithF8) {
    // Right, Enter: the sequencer OFF; Left, Enter: accept.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Right\nkey Enter\nkey Left\nkey Enter\nkey Y\nkey F1\ntype EF2GH\n"
                      "key Enter\nuntil 12:04:30\nkey F8\nuntil 12:07:00\nkey F8\n"
                      "until 12:08:30\nkey F8\nuntil 12:09:00\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_TRUE(scenario.records.state.manualMode);
    const auto edges = transitionsOf(scenario.edges());
    // front() and back() below need at least one edge.
    ASSERT_FALSE(edges.empty());
    std::vector<std::pair<double, double>> transmissions;
    double start = scenario.secondsOfDay(edges.front().micros);
    // Splits the edges into transmissions: a gap of more than 5 seconds ends one and starts the
    // next. Gaps inside keyed text stay far below that, while the pause from 12:07:00 to 12:08:30
    // lasts 90 seconds.
    for (std::size_t i = 1; i < edges.size(); ++i) {
        if (edges[i].micros - edges[i - 1].micros > 5000000) {
            transmissions.push_back({start, scenario.secondsOfDay(edges[i - 1].micros)});
            start = scenario.secondsOfDay(edges[i].micros);
        }
    }
    // No gap follows the last transmission, so the loop never stores it.
    transmissions.push_back({start, scenario.secondsOfDay(edges.back().micros)});
    ASSERT_EQ(transmissions.size(), 2u);
    // No boundary and no end window switches: only the F8 presses.
    EXPECT_NEAR(transmissions[0].first, 12 * 3600 + 4 * 60 + 30, 0.1);
    EXPECT_NEAR(transmissions[0].second, 12 * 3600 + 7 * 60, 0.1);
    EXPECT_NEAR(transmissions[1].first, 12 * 3600 + 8 * 60 + 30, 0.1);
    EXPECT_NEAR(transmissions[1].second, 12 * 3600 + 9 * 60, 0.1);
}

// The snapshot comes four seconds after "P" to let the message under way finish. F8 then has to
// bring back both the label and the transmit phase.
TEST(SequencerScenario, PauseShowsTheWaitingLabelUntilF8) {
    // "P" is read after a whole message (past the identification): the keying stops.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:05:10\n"
                      "key P\nuntil 12:05:14\nsnap paused\nuntil 12:05:30\nsnap still\n"
                      "key F8\nwait 1\nsnap again\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.snapText("paused", 1, 2, 20), "STBY, waiting start");
    // Second 05 and 20 redraw the values; the label stays.
    EXPECT_EQ(scenario.snapText("still", 1, 2, 20), "STBY, waiting start");
    EXPECT_EQ(scenario.snapText("again", 1, 2, 20), "XMIT PERIOD        ");
    EXPECT_EQ(scenario.records.state.phase, PHASE_TRANSMIT);
}

// The two speeds lie on either side of the limit, so moving it by a single LPM fails one of them.
TEST(SequencerScenario, EndLetterAtAWordGapOnlyBelowThreeHundredOne) {
    // A free text with many word gaps: below 301 LPM a word is begun only when it and "K" still
    // end before the boundary; above, the last whole character that ends before it is keyed.
    const std::string message = "EE EE EE EE EE EE EE EE EE EE";
    for (int lpm : {300, 301}) {
        std::string script = "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nkey F7\ntype ";
        script += message;
        script += "\nkey Enter\nuntil 12:07:40\n";
        Scenario scenario("2026-12-24T12:04:00", script);
        // The speed has to be set before run(), which works with the station as it finds it then.
        scenario.station.msSpeedLpm = static_cast<std::int16_t>(lpm);
        scenario.run();
        const auto texts = scenario.keyedTexts();
        ASSERT_EQ(texts.size(), 1u) << lpm;
        const std::string& text = texts[0];
        // Five characters are just enough for " EE K": the last whole word with the gap before it,
        // then the end letter behind its own gap. A text shorter than five would make substr
        // throw.
        const std::string tail = text.substr(text.size() - 5);
        if (lpm == 300) {
            EXPECT_EQ(tail, " EE K") << lpm;
        } else {
            // Above the limit the keying may break off inside a word, so only the missing end
            // letter can be relied on.
            EXPECT_NE(tail.back(), 'K') << lpm;
        }
        const auto edges = transitionsOf(scenario.edges());
        const double end = scenario.secondsOfDay(edges.back().micros);
        const double boundary = 12 * 3600 + 7 * 60 + 30;
        // The last edge must fall before 12:07:30 and yet close to it: after 12:07:29.2 at 300 LPM
        // and after 12:07:29.9 at 301. The lower bound catches keying that gives up too early.
        EXPECT_LT(end, boundary) << lpm;
        // "EE K" (0.6 s at 300 LPM) no longer fitted; one "E" (0.06 s at 301) no longer fitted.
        EXPECT_GT(end, boundary - (lpm == 300 ? 0.8 : 0.1)) << lpm;
    }
}

// Restarting from inside a transmission has to finish the log first. An empty "R" line stands
// before the transmit line here, which the run answered with "Y" and carried on past 12:07:30 does
// not show.
TEST(SequencerScenario, CtrlRWritesTheRestartedLineAndRestarts) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:05:30\n"
                      "key Ctrl+R caps\n");
    EXPECT_EQ(scenario.run(), RunEnd::RESTART);
    // The restart cuts into the keying, so the line must be brought back to 0 or the transmitter
    // would stay keyed.
    EXPECT_EQ(scenario.pc().keyingLine(COM1_ADDRESS).lastValue(), 0);
    const std::string log = scenario.logText();
    // The last digit of the second is left out, so a time from 12:05:30 to 12:05:39 passes.
    EXPECT_NE(log.find(std::string(13, ' ') + "R \r\n12:05:00 p1  T EF2GH AB1CD\r\n" +
                       "               PROGRAM RESTARTED @12:05:3"),
              std::string::npos)
        << log;
}

// The key is pressed just as the identification begins, yet "DE AB1CD" is still keyed in full. The
// "}" in the keyed text is the end sign, and nothing of the message may come between the two.
TEST(SequencerScenario, EndSignAfterTheIdentification) {
    // "E" read after the identification keys the end sign at identification speed.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:05:00\nkey E\n"
                      "wait 5\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "#DE AB1CD}");
    EXPECT_NE(scenario.logText().find("PROGRAM ABORTED"), std::string::npos);
}

// The keys arrive at 12:05:00, when the identification has only just begun. One case opens an
// entry and the other pauses, so both line entry and single key commands are shown to survive the
// wait.
TEST(SequencerScenario, KeysTypedDuringTheIdentificationAreKeptForTheMessageLoop) {
    // Only "E" acts after the identification; other keys wait for the message loop.
    const struct {
        const char* typed;
        int row;
        int first;
        int last;
        const char* shown;
    } cases[] = {
        {"key L\ntype hello\nkey Enter\n", 17, 48, 52, "hello"},
        {"key P\n", 1, 2, 20, "STBY, waiting start"},
    };
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00",
                          std::string("key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                                      "until 12:05:00\n") +
                              c.typed + "until 12:05:20\nsnap after\n");
        scenario.run();
        EXPECT_EQ(scenario.snapText("after", c.row, c.first, c.last), c.shown) << c.typed;
    }
}

// Each way out comes before the first period has run its course, at a time when little has been
// logged. The header must be the first thing in the file all the same, with the closing note after
// it.
TEST(SequencerScenario, ARunEndedInItsFirstPeriodStillStartsItsLogWithTheHeader) {
    const std::string contact = "key Y\nkey F1\ntype EF2GH\nkey Enter\n";
    const struct {
        const char* how;
        // A std::string and not a pointer, since the scripts are joined at run time and a pointer
        // into such a temporary would dangle.
        std::string script;
    } cases[] = {
        {"Alt+X", "key Enter\n" + contact + "until 12:05:30\nkey Alt+X\n"},
        {"E", "key Enter\n" + contact + "until 12:05:00\nkey E\nwait 5\n"},
        {"Ctrl+R", "key Enter\n" + contact + "until 12:05:30\nkey Ctrl+R caps\n"},
        // Receiving first from a sked start of 12:05:00, QRT 12:04:30: the first receive
        // period ends the run.
        {"QRT",
         "key Up\nkey Enter\ntype 120500\nkey Right\nkey Enter\ntype 120430\nkey Left\n"
         "key Down\nkey Enter\nkey N\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:06:00\n"},
    };
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00", c.script);
        scenario.run();
        const std::string log = scenario.logText();
        EXPECT_EQ(log.rfind("-----------------24-12-2026-Trelvik v4.4 -------------------\r\n", 0),
                  0u)
            << c.how << "\n"
            << log;
        // Matches whichever closing note belongs to the way out, such as PROGRAM ABORTED or
        // PROGRAM RESTARTED.
        EXPECT_NE(log.find("PROGRAM "), std::string::npos) << c.how << "\n" << log;
    }
}

// The time falls inside the transmit period from 12:05:00 to 12:07:30. That period is finished
// first, so one text is keyed, and the script's 12:20:00 is never reached.
TEST(SequencerScenario, QrtTimeEndsTheRunAtTheNextReceivePeriod) {
    // QRT 12:07:00: the receive period from 12:07:30 ends the run.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Up\nkey Right\nkey Enter\ntype 120700\nkey Left\nkey Down\nkey Enter\n"
                      "key Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:20:00\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.records.run.qrtTime, "12:07:00");
    // The remainder gives the microseconds since midnight and the division turns them into
    // seconds. The order matters: the remainder has to be taken before dividing.
    EXPECT_LT(scenario.clock().utcMicros() % 86400000000LL / 1000000, 12 * 3600 + 8 * 60);
    EXPECT_EQ(scenario.keyedTexts().size(), 1u);
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// The first snapshot is taken before any key, so the screen must already show the setting from the
// station. Accepting it unchanged then has to carry it into manualMode.
TEST(SequencerScenario, SequencerSettingOfTheStationFile) {
    Scenario scenario("2026-12-24T12:04:00", "snap start\nkey Enter\nkey Y\n");
    scenario.station.autoSequencer = "OFF";
    scenario.run();
    // snapText gives UTF-8: each block is a single screen column but three bytes, so the 21
    // columns from 47 to 67 make a longer string.
    EXPECT_EQ(scenario.snapText("start", 20, 47, 67), "\u2588\u2588 Auto sequencer OFF");
    EXPECT_TRUE(scenario.records.state.manualMode);
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(SequencerScenario, NoIdentificationRefusedForFinnishCalls) {
    // Without identification a Finnish call is refused: the notice, then a restart.
    Scenario finnish("2026-12-24T12:04:00", "key Enter\nsnap notice\nkey Space\n");
    // The call and the "-" that turns the identification off have to be set together before run().
    // The next test has the same "-" with a German call and is let through.
    finnish.station.myCall = "OH2AB";
    finnish.station.cwIdCall = "-";
    EXPECT_EQ(finnish.run(), RunEnd::RESTART);
    EXPECT_EQ(finnish.snapText("notice", 1, 1, 52),
              " NO ID = EI SALLITTU TOIMINTO SUOMESSA! (RAM 6.15 b)");
    // The refusal comes before anything is sent, so the line must be at 0.
    EXPECT_EQ(finnish.pc().keyingLine(COM1_ADDRESS).lastValue(), 0);
}

// Without identification the text starts with the message itself, "#EF2GH DL2AB", where a run with
// one starts "#DE AB1CDEF2GH AB1CD". The leading "#" is there in both.
TEST(SequencerScenario, NoIdentificationElsewhere) {
    Scenario other("2026-12-24T12:04:00",
                   "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:05:10\n");
    other.station.myCall = "DL2AB";
    other.station.cwIdCall = "-";
    EXPECT_EQ(other.run(), RunEnd::END_OF_RUN);
    const auto texts = other.keyedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("#EF2GH DL2AB", 0), 0u) << texts[0];
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// The sked is at 12:05:00, and the alarm is on the screen at 12:00:02, about five minutes ahead.
// The space bar clears it and sounds the tones once, and the run still has to start on time
// afterwards.
TEST(SequencerScenario, SkedFromTheEditorWithTheAlarm) {
    // The editor is opened at the start question; it reads its own F8 and hands a sked over.
    Scenario scenario("2026-12-24T11:59:50",
                      "key Enter\nkey S\nkey F8\nkey Y\nuntil 12:00:02\nsnap alarm\nkey Space\n"
                      "wait 1\nsnap quiet\nuntil 12:05:10\n");
    std::string editorKey;
    int acknowledged = 0;
    // Stands in for the editor and writes its result straight into the records, as a handover
    // does. It captures by reference and is called inside run(), so it must be set before that and
    // its variables must outlive it.
    scenario.skedEditor = [&] {
        editorKey = scenario.console().waitKey();
        scenario.records.state.partnerCall = "SM7XY";
        scenario.records.state.skedInfoLine = "12-24.1205 SM7XY 144 +1000 +800 S JO65AA";
        scenario.records.run.skedStartTime = "12:05:00";
        scenario.records.run.skedStartDate = "12-24-2026";
        scenario.records.entry.fieldNumber = FIELD_CALL;
    };
    scenario.acknowledgementTones = [&] { ++acknowledged; };
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    // Extended keys are a NUL followed by a code. The length has to be given, because a plain
    // literal would end at the NUL. F8 must reach the editor and not start the sequencer.
    EXPECT_EQ(editorKey, std::string("\0B", 2));
    // Nobody typed a call in this script: the message is built from the partner call the editor
    // left behind.
    EXPECT_EQ(scenario.records.state.messageText, "SM7XY AB1CD");
    EXPECT_EQ(scenario.snapText("alarm", 14, 50, 62), "HIT SPACEBAR!");
    EXPECT_EQ(scenario.snapText("quiet", 14, 50, 66), std::string(17, ' '));
    EXPECT_EQ(acknowledged, 1);
    EXPECT_EQ(scenario.snapText("quiet", 9, 2, 23), "Sked time 12:05:00- UT");
    EXPECT_EQ(scenario.snapText("quiet", 24, 2, 41), "12-24.1205 SM7XY 144 +1000 +800 S JO65AA");
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("#DE AB1CDSM7XY AB1CD", 0), 0u) << texts[0];
    EXPECT_NEAR(scenario.secondsOfDay(transitionsOf(scenario.edges()).front().micros),
                12 * 3600 + 5 * 60 + 0.017, 0.003);
}

// Only skedIsSsb sets this sked apart in kind. It must turn the period into one minute in both
// records, as minutes and as 60 seconds, and on the screen when the start question returns.
TEST(SequencerScenario, SsbSkedShowsItsOneMinutePeriods) {
    Scenario scenario("2026-12-24T12:04:00", "key Enter\nkey S\nwait 1\nsnap back\nkey Y\n");
    scenario.skedEditor = [&] {
        scenario.records.state.partnerCall = "OH1ZZP";
        scenario.records.state.skedInfoLine = "24-12.1210 OH1ZZ/P 144 0 0 S ssb KP20LE";
        scenario.records.state.skedIsSsb = 1;
        scenario.records.run.skedStartTime = "12:10:00";
        scenario.records.run.skedStartDate = "12-24-2026";
        scenario.records.entry.fieldNumber = FIELD_CALL;
    };
    scenario.run();
    EXPECT_EQ(scenario.records.run.runPeriodMinutes, 1.0f);
    EXPECT_EQ(scenario.records.state.periodSeconds, 60);
    EXPECT_EQ(scenario.snapText("back", 7, 2, 19), "Running @ 1   min.");
    EXPECT_EQ(scenario.snapText("back", 8, 11, 19), " SSB     ");
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// With nothing to key there is no keying time to carry the transmit period along. It must still
// last until 12:07:30 and then give way to receiving, and the message is logged as it was typed.
TEST(SequencerScenario, AMessageWithNothingToKeyStillEndsItsPeriod) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nkey F7\ntype ===\n"
                      "key Enter\nuntil 12:08:00\nsnap receive\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.records.state.messageText, "===");
    EXPECT_EQ(scenario.snapText("receive", 1, 2, 15), "RECEIVE PERIOD");
    EXPECT_NE(scenario.logText().find("12:05:00 p1  T ==="), std::string::npos);
}

}  // namespace
}  // namespace trelvik
