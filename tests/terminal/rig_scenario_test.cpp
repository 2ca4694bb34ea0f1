// SPDX-License-Identifier: GPL-3.0-or-later
// The rig in a whole contact on the simulated clock: PTT on at the start of each own transmit
// period before the start pulse and off after its last edge, off on every way out of a period,
// the rig's frequency and mode in the banner, and a rig that stops answering.

#include <gtest/gtest.h>

#include "logbook/adif_log.h"
#include "platform/keying/keying_line.h"
#include "platform/rig/rig_recording.h"
#include "terminal/contact_notes.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;
using test::transitionsOf;

using test::CONTACT;

// Plays scripted contacts with a recording rig plugged into the simulated machine, then compares
// what the rig was asked with what was keyed on COM1. PTT edges and key edges are stamped from the
// scenario's one clock, so their times compare directly. A test installs the rig after building
// the Scenario and before run(), sets what it answers, and reads the recordings once run() has
// returned. The reference is taken before ownership moves to the Pc, so it must not be used after
// the scenario is gone.
RecordingRig& recordingRig(Scenario& scenario) {
    auto rig = std::make_unique<RecordingRig>(scenario.clock(), 0);
    RecordingRig& kept = *rig;
    scenario.pc().setRig(std::move(rig));
    return kept;
}

// The key-down and key-up edges between two times.
std::vector<KeyingEdge> edgesBetween(Scenario& scenario, std::int64_t from, std::int64_t to) {
    std::vector<KeyingEdge> out;
    for (const KeyingEdge& edge : transitionsOf(scenario.edges())) {
        // Both ends count as inside: a key edge with the same time as a PTT edge is still framed
        // by it.
        if (edge.micros >= from && edge.micros <= to) out.push_back(edge);
    }
    return out;
}

TEST(RigScenario, PttFramesEachOwnTransmitPeriod) {
    // Own periods last 2.5 minutes, so the second ends at 12:12:30. Stopping at 12:12:40 lets the
    // period itself switch PTT off, not the end of the run.
    Scenario scenario("2026-12-24T12:04:00", std::string(CONTACT) + "until 12:12:40\n");
    RecordingRig& rig = recordingRig(scenario);
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    const std::vector<PttEdge>& ptt = rig.edges();
    // Own periods from 12:05:00 and 12:10:00; the run ends in the receive period after.
    ASSERT_EQ(ptt.size(), 4u);
    // Seconds since midnight, as secondsOfDay() gives them: 43500 and 43800.
    const double boundaries[] = {12 * 3600 + 5 * 60, 12 * 3600 + 10 * 60};
    for (int period = 0; period < 2; ++period) {
        // The edges alternate on and off, so period 0 has entries 0 and 1 and period 1 has entries
        // 2 and 3. The size check above must stay fatal, or these indexes could run past the end.
        const PttEdge& on = ptt[static_cast<std::size_t>(2 * period)];
        const PttEdge& off = ptt[static_cast<std::size_t>(2 * period + 1)];
        ASSERT_TRUE(on.on);
        ASSERT_FALSE(off.on);
        const double onSecond = scenario.secondsOfDay(on.micros);
        EXPECT_GE(onSecond, boundaries[period]) << period;
        EXPECT_LT(onSecond, boundaries[period] + 0.017) << "before the start pulse's lead ends";
        const auto keyed = edgesBetween(scenario, on.micros, off.micros);
        ASSERT_FALSE(keyed.empty()) << period;
        // The start pulse comes 17 ms after the boundary, here with 3 ms of tolerance. PTT has to
        // be on within that lead.
        EXPECT_NEAR(scenario.secondsOfDay(keyed.front().micros), boundaries[period] + 0.017, 0.003);
        EXPECT_EQ(keyed.back().value, 0) << "the line is up before PTT goes";
        const double offSecond = scenario.secondsOfDay(off.micros);
        // 150 seconds is the 2.5-minute period and 5 are margin: for the first period, PTT must be
        // off before 12:07:35.
        EXPECT_LT(offSecond, boundaries[period] + 150.0 + 5.0) << "off at the period's end";
        EXPECT_GE(off.micros, keyed.back().micros);
    }
    // The loop above looked only between PTT on and PTT off. This pass takes the edges of the
    // whole run, so one keyed before PTT on or after PTT off fails here.
    const auto all = transitionsOf(scenario.edges());
    for (const KeyingEdge& edge : all) {
        const bool inside = (edge.micros >= ptt[0].micros && edge.micros <= ptt[1].micros) ||
                            (edge.micros >= ptt[2].micros && edge.micros <= ptt[3].micros);
        EXPECT_TRUE(inside) << "an edge at " << scenario.secondsOfDay(edge.micros)
                            << " outside PTT";
    }
    EXPECT_FALSE(rig.pttAsked());
}

TEST(RigScenario, PttGoesOffOnEveryWayOutOfATransmitPeriod) {
    // F8 and P leave the transmission but not the program, so their scripts wait 20 seconds before
    // Alt+X ends the run. That wait separates a PTT switched off by the key from one switched off
    // by the end of the run.
    const struct {
        const char* how;
        const char* keys;
        RunEnd end;
    } cases[] = {
        {"Alt+X", "key Alt+X\n", RunEnd::END_OF_RUN},
        {"E", "type E\n", RunEnd::END_OF_RUN},
        {"Ctrl+R", "key Ctrl+R caps\n", RunEnd::RESTART},
        {"F8", "key F8\nwait 20\nkey Alt+X\n", RunEnd::END_OF_RUN},
        {"P", "type P\nwait 20\nkey Alt+X\n", RunEnd::END_OF_RUN},
    };
    for (const auto& c : cases) {
        // The contact starts ten seconds before the own period at 12:05:00, and the keys come at
        // 12:05:20, in the middle of the transmission.
        Scenario scenario("2026-12-24T12:04:50",
                          std::string(CONTACT) + "until 12:05:20\n" + c.keys);
        RecordingRig& rig = recordingRig(scenario);
        EXPECT_EQ(scenario.run(), c.end) << c.how;
        // More edges may follow, but the first on and the first off are the ones under test, and
        // edges()[1] needs both to exist.
        ASSERT_GE(rig.edges().size(), 2u) << c.how;
        EXPECT_TRUE(rig.edges().front().on) << c.how;
        EXPECT_FALSE(rig.pttAsked()) << c.how;
        const PttEdge& off = rig.edges()[1];
        EXPECT_FALSE(off.on);
        const auto keyed = transitionsOf(scenario.edges());
        ASSERT_FALSE(keyed.empty());
        EXPECT_EQ(keyed.back().value, 0) << c.how;
        // The limit is 12:05:22, two seconds after the key. With F8 and P the run lasts until
        // about 12:05:40, so a PTT held until then would fail.
        if (c.end != RunEnd::RESTART) {
            // At once, not only when the run ends 20 seconds later.
            EXPECT_LT(scenario.secondsOfDay(off.micros), 12 * 3600 + 5 * 60 + 22.0) << c.how;
        }
    }
}

TEST(RigScenario, ACarrierInAReceivePeriodHasPttAroundIt) {
    // The script is written out because it answers N where CONTACT answers Y. The run is over soon
    // after the carrier, which leaves just one pair of PTT edges and one pair of key edges.
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey N\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:04:30\n"
                      "key Ctrl+T caps\nwait 2\nkey Alt+X\n");
    RecordingRig& rig = recordingRig(scenario);
    scenario.run();
    ASSERT_EQ(rig.edges().size(), 2u);
    const auto keyed = transitionsOf(scenario.edges());
    ASSERT_EQ(keyed.size(), 2u) << "the carrier";
    // PTT must be on no later than key down and off no earlier than key up; equal times pass.
    EXPECT_LE(rig.edges()[0].micros, keyed[0].micros);
    EXPECT_GE(rig.edges()[1].micros, keyed[1].micros);
}

TEST(RigScenario, TheRigsFrequencyShowsInTheBannerAndGoesIntoTheRecord) {
    Scenario scenario("2026-12-24T12:04:00", std::string(CONTACT) +
                                                 "key F2\ntype 26\nuntil 12:06:00\nsnap tx\n"
                                                 "until 12:07:40\nkey L\ntype ef2gh 373737\n"
                                                 "key Enter\nuntil 12:10:10\n");
    RecordingRig& rig = recordingRig(scenario);
    // The rig already belongs to the Pc, but the kept reference still reaches it. 144360000 Hz
    // must show as 144.360 in the banner and as 144.36 in the record.
    rig.told = {144360000.0, "CW"};
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    // Columns 2 to 33 are 32 characters, so the blank after CW belongs to the expected text.
    EXPECT_EQ(scenario.snapText("tx", 25, 2, 33), "Compact Trelvik V4.4 144.360 CW ");
    // The periods from 12:05:00 and 12:10:00: the run stops ten seconds into the second, which
    // already counts.
    EXPECT_EQ(scenario.records.contact.ownPeriods, 2);
    writeContactRecord(scenario.console(), scenario.records, scenario.station, scenario.propagation,
                       scenario.errors);
    const AdifRecord record =
        contactRecord(scenario.records, scenario.station, scenario.propagation, rig.reading(),
                      "12-24-2026", "12:10:10");
    // written is set by the first write; the values are what it wrote.
    auto value = [&record](const std::string& name) {
        // A field that is absent comes back as "(none)", so a failed check shows that it is
        // missing and not merely different.
        for (const AdifField& field : record) {
            if (field.name == name) return field.value;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(value("FREQ"), "144.36");
    EXPECT_EQ(value("BAND"), "2m");
    // The time is the start of the first own period, not 12:04:00, when the script begins.
    EXPECT_EQ(value("TIME_ON"), "120500");
    EXPECT_EQ(value("RST_SENT"), "26");
    // The text typed after L was "ef2gh 373737"; the report is taken from it once, as 37.
    EXPECT_EQ(value("RST_RCVD"), "37");
    EXPECT_EQ(value("COMMENT"), "MS CW 1000 LPM, 2 own periods, rig CW");
    std::string text;
    // The file is checked as well as the record in memory. The 6 in the FREQ tag is the length of
    // "144.36".
    readWholeFile(ADIF_LOG_FILE, text);
    EXPECT_NE(text.find("<FREQ:6>144.36 <MODE:2>CW"), std::string::npos) << text;
}

TEST(RigScenario, ARigThatStopsAnsweringGivesOneMessageAndTheContactGoesOn) {
    Scenario scenario("2026-12-24T12:04:00", std::string(CONTACT) +
                                                 "until 12:05:40\nsnap silent\nuntil 12:07:40\n"
                                                 "snap later\nuntil 12:10:20\n");
    RecordingRig& rig = recordingRig(scenario);
    // The rig has a frequency to tell as well, so a banner without one shows that the failure to
    // answer decides.
    rig.told = {144360000.0, "CW"};
    rig.silentBecause = "no answer: Communication timed out";
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.snapText("silent", 24, 2, 62),
              "RIG: no answer: Communication timed out - going on without it");
    // These columns held the frequency and mode in the test above; a rig that does not answer
    // leaves "meteor CW" there.
    EXPECT_EQ(scenario.snapText("silent", 25, 22, 33), " meteor CW  ");
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 2u) << "both own periods keyed";
    // The second own period opens with the identification and goes on into the message, so its
    // keying does not wait for the rig.
    EXPECT_EQ(texts[1].rfind("#DE AB1CDEF2GH AB1CD", 0), 0u) << texts[1];
}

TEST(RigScenario, ARigAndAKeyingLineThatFailTakeTurnsOnRow24) {
    // Snapshots 2 s apart in the turns of 4 s: each problem is seen, neither hides the other.
    Scenario scenario("2026-12-24T12:04:00", std::string(CONTACT) +
                                                 "until 12:07:50\nsnap a\nwait 4\nsnap b\n"
                                                 "wait 4\nsnap c\n");
    RecordingRig& rig = recordingRig(scenario);
    rig.silentBecause = "no answer: Communication timed out";
    // This takes the place of the recording line on COM1, so scenario.edges() cannot be used in
    // this test.
    scenario.pc().setKeyingLine(COM1_ADDRESS,
                                std::make_unique<UnavailableKeyingLine>("/dev/ttyUSB0: gone"));
    scenario.run();
    const std::string rigLine = "RIG: no answer: Communication timed out - going on without it";
    const std::string keyingStart = "KEYING LINE: /dev/ttyUSB0: gone";
    std::vector<std::string> shown;
    for (const char* snap : {"a", "b", "c"}) shown.push_back(scenario.snapText(snap, 24, 2, 80));
    // Snapshot b is taken 4 seconds after a, and c 8 seconds after a. One turn changes the message
    // and two turns bring the first one back.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    // Which problem is shown first is left open. rfind(text, 0) == 0 asks whether the line starts
    // with the text, so what follows it is not compared.
    for (const std::string& line : {shown[0], shown[1]}) {
        EXPECT_TRUE(line.rfind(rigLine, 0) == 0 || line.rfind(keyingStart, 0) == 0) << line;
    }
}

}  // namespace
}  // namespace trelvik
