// SPDX-License-Identifier: GPL-3.0-or-later
// The period loops without a screen: a scripted screen presses keys at set times of the
// simulated clock, and each loop is checked for the event that ends it, when it comes, and the
// key line it leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/keying/keying_line.h"
#include "platform/pc/program_exit.h"
#include "terminal/period_loops.h"
#include "tests/terminal/terminal_fixture.h"

namespace trelvik::test {
namespace {

// Presses a key (or F8, as its trap does) once the clock has come to its time; every other
// call of the loops does nothing.
class ScriptedScreen : public PeriodScreen {
  public:
    explicit ScriptedScreen(Pc& pc) : pc_(pc) {}
    struct Press {
        // Microseconds, compared directly with the simulated clock's utcMicros().
        std::int64_t atUtc;
        std::string key;
    };
    // Must be in order of time: pollOperatorInput() stops at the first press that is not yet due,
    // so an early press listed behind a later one would come late.
    std::vector<Press> presses;
    bool ended = false;

    void loopBegins(TerminalLoop) override {}
    // Reading clears the request, so one scripted F8 is reported once.
    bool takeF8() override {
        const bool requested = f8_;
        f8_ = false;
        return requested;
    }
    void pollOperatorInput() override {
        // A loop and not a single check, because the clock may have passed several presses since
        // the last poll. next_ moves on with each delivery, so no press is given twice.
        while (next_ < presses.size() && pc_.clock.utcMicros() >= presses[next_].atUtc) {
            const std::string& key = presses[next_++].key;
            if (key == "F8") {
                f8_ = true;
            } else {
                // Other keys go through the PC's keyboard queue, while F8 never enters it and is
                // seen through takeF8() alone.
                pc_.keyboard.push(KeyEvent{key, 0, 0});
            }
        }
    }
    void serviceEntries() override {}
    bool entryActive(bool) override { return false; }
    void entryTurn(bool) override {}
    void actOnEntryKeys(const std::string&) override {}
    // The key comes back unchanged, here and while transmitting, so the screen neither swallows
    // nor replaces a scripted key.
    std::string keyWhileReceiving(const std::string& read) override { return read; }
    std::string keyWhileTransmitting(const std::string& read) override { return read; }
    void showPhaseLabel() override {}
    void showClock() override {}
    void drawProgressBar() override {}
    void clearProgressBar() override {}
    void refreshOnSecond(const std::string&, bool) override {}
    void showBanner() override {}
    void soundAlarm() override {}
    void alarmAcknowledged() override {}
    void receivePeriodBegins() override {}
    void listeningBegins() override {}
    void pingsChanged() override {}
    void showListenerMessage(const std::string&) override {}
    void showReceivePeriod() override {}
    void installReceiveHandlers() override {}
    void makeRoomForEntries() override {}
    void receivePeriodEnds(bool) override {}
    void showOperatingValues() override {}
    void showTransmitPeriod() override {}
    void noteTransmitPeriod() override {}
    void noteMessageKeyed() override {}
    void logOwnPeriod() override {}
    void endOfRun() override {
        // Set before the throw, so that a test can still see it after the exception has left the
        // loop.
        ended = true;
        throw EndOfRun{};
    }

  private:
    Pc& pc_;
    bool f8_ = false;
    // Index of the first press not yet delivered. It only grows, so a script runs once per screen.
    std::size_t next_ = 0;
};

class PeriodLoopsTest : public TerminalFixture {
  protected:
    PeriodLoopsTest() {
        station.msSpeedLpm = 1000;
        station.cwIdSpeedLpm = 120;
        station.keyingPortAddress = COM1_ADDRESS;
        // Computed from the station's speeds, so it has to follow their assignment above.
        computeKeyingTiming(records.timing, station.msSpeedLpm, station.cwIdSpeedLpm,
                            station.speedIndex);
        auto recording = std::make_unique<RecordingKeyingLine>(clock);
        // The raw pointer is taken before the move hands the line over to pc. The tests read the
        // edges through it and must not delete it.
        line = recording.get();
        pc.setKeyingLine(COM1_ADDRESS, std::move(recording));
        // Edge times count from the line's start, and lastKeyDownUtc() adds this origin to them.
        // It is read before letTimePass(true) below, so that the two starting points agree.
        lineOriginUtc = clock.utcMicros();
        // The same period twice, 2.5 minutes and 150 seconds; change both together.
        records.run.runPeriodMinutes = 2.5f;
        records.state.periodSeconds = 150;
        records.state.messageText = "CQ AB1CD";
        records.state.idText = "DE AB1CD";
        clock.letTimePass(true);
    }
    // The UT time of the line's last key-down edge; -1 when it was never keyed.
    std::int64_t lastKeyDownUtc() const {
        // Edges come in the order of keying, so the last one with a nonzero value wins. Key-up
        // edges are passed over.
        std::int64_t last = -1;
        for (const KeyingEdge& edge : line->edges()) {
            if (edge.value != 0) last = lineOriginUtc + edge.micros;
        }
        return last;
    }

    ScriptedScreen screen{pc};
    RecordingKeyingLine* line = nullptr;
    std::int64_t lineOriginUtc = 0;
};

// A time of the scenario's one day as UTC microseconds.
std::int64_t at(const char* time) {
    return utcOf((std::string("2026-12-24T") + time).c_str());
}

TEST_F(PeriodLoopsTest, EachLoopEndsOnItsEvent) {
    using S = SequencerState;
    using E = SequencerEvent;
    constexpr std::uint32_t RECEIVE_FIRST = FIRST_PERIOD | RECEIVE_FROM_NOW;
    // With 150 s periods the boundaries are 12:05:00, 12:07:30 and 12:10:00. A transmit period
    // begun at 12:07:25, 5 s before a boundary, is expected to run past it to 12:10:00.
    const struct {
        const char* what;
        S loop;
        const char* start;
        std::uint32_t before;  // the actions of the step that began the loop
        TerminalPhase phase;   // PHASE_WAITING: a first start, not a pause
        bool manual;
        const char* sked;
        const char* key;
        const char* keyAt;
        E event;
        const char* endsAt;
    } rows[] = {
        {"first start", S::WAITING, "12:04:10", NO_ACTION, PHASE_WAITING, false, "", "", "",
         E::BOUNDARY, "12:05:00"},
        {"F8 while waiting", S::WAITING, "12:04:10", NO_ACTION, PHASE_WAITING, false, "", "F8",
         "12:04:20", E::F8, "12:04:20"},
        {"a pause lets the boundary pass", S::WAITING, "12:04:10", NO_ACTION, PHASE_RECEIVE, false,
         "", "F8", "12:05:20", E::F8, "12:05:20"},
        {"manual mode lets it pass", S::WAITING, "12:04:10", NO_ACTION, PHASE_WAITING, true, "",
         "F8", "12:05:20", E::F8, "12:05:20"},
        {"the sked start", S::WAITING, "12:04:10", NO_ACTION, PHASE_WAITING, false, "12:05:40", "",
         "", E::SKED_START, "12:05:40"},
        {"receive first", S::RECEIVE, "12:04:10", RECEIVE_FIRST, PHASE_WAITING, false, "", "", "",
         E::BOUNDARY, "12:05:00"},
        {"not the boundary it began at", S::RECEIVE, "12:05:00", RECEIVE_FROM_NOW, PHASE_TRANSMIT,
         false, "", "", "", E::BOUNDARY, "12:07:30"},
        {"B", S::RECEIVE, "12:04:10", RECEIVE_FIRST, PHASE_WAITING, false, "", "B", "12:04:20",
         E::B_KEY, "12:04:20"},
        {"P", S::RECEIVE, "12:04:10", RECEIVE_FIRST, PHASE_WAITING, false, "", "P", "12:04:20",
         E::PAUSE, "12:04:20"},
        {"manual mode receives until F8", S::RECEIVE, "12:04:10", RECEIVE_FIRST, PHASE_WAITING,
         true, "", "F8", "12:05:10", E::F8, "12:05:10"},
        {"own period to its end", S::TRANSMIT, "12:05:00", START_TRANSMIT_CLOCK, PHASE_RECEIVE,
         false, "", "", "", E::PERIOD_END, "12:07:30"},
        {"begun within the guard", S::TRANSMIT, "12:07:25", START_TRANSMIT_CLOCK, PHASE_RECEIVE,
         false, "", "", "", E::PERIOD_END, "12:10:00"},
        {"P while transmitting", S::TRANSMIT, "12:05:00", START_TRANSMIT_CLOCK, PHASE_RECEIVE,
         false, "", "P", "12:05:30", E::PAUSE, "12:05:30"},
        {"F8 while transmitting", S::TRANSMIT, "12:05:00",
         START_TRANSMIT_CLOCK | WITHOUT_IDENTIFICATION, PHASE_RECEIVE, false, "", "F8", "12:05:30",
         E::F8, "12:05:30"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The step may be negative: the first row ends at 12:05:00 and the second starts at
        // 12:04:10, which turns the clock back 50 s.
        clock.advance(at(row.start) - clock.utcMicros());
        // The records are shared by all rows, so each field a row depends on is set anew. The
        // phase alone makes the first start end at 12:05:00 where the pause waits on for its F8 at
        // 12:05:20.
        records.state.phase = row.phase;
        records.state.manualMode = row.manual;
        records.run.skedStartTime = row.sked;
        // Read after the clock is set, so that the sked date is the row's own day and only the
        // time decides.
        records.run.skedStartDate = console.dateString();
        // A fresh screen for each row, because presses and the index into them must start empty.
        ScriptedScreen rowScreen(pc);
        if (*row.key != '\0') rowScreen.presses.push_back({at(row.keyAt), row.key});
        PeriodLoops loops(console, station, records, rowScreen);
        // Drops the edges of earlier rows, which lastKeyDownUtc() would otherwise report for this
        // one.
        line->clear();
        // The actions come before the loop they prepare; transmitPeriod() is given the same flags
        // again.
        loops.carryOut(row.before);
        SequencerEvent event = E::BOUNDARY;
        switch (row.loop) {
            case S::WAITING:
                event = loops.waitingLoop();
                break;
            case S::RECEIVE:
                event = loops.receivePeriod();
                break;
            case S::TRANSMIT:
                event = loops.transmitPeriod(row.before);
                break;
        }
        const std::int64_t end = clock.utcMicros();
        EXPECT_EQ(event, row.event);
        // Within the second the event came in (a key while keying: at the repetition's end).
        EXPECT_GE(end, at(row.endsAt));
        // For an end at 12:05:00, anything from 12:05:00 up to but not including 12:05:01 passes.
        EXPECT_LT(end, at(row.endsAt) + 1000000);
        EXPECT_EQ(line->lastValue(), 0);
        if (row.loop == S::TRANSMIT) {
            // Keyed, and nothing begun at or after the period's end (a key: after its read).
            EXPECT_GT(lastKeyDownUtc(), at(row.start));
            // At a period's end the limit is the boundary itself, since the loop may return up to
            // a second later and keying in that second would be wrong. After a key the limit is
            // the loop's return.
            EXPECT_LT(lastKeyDownUtc(), row.event == E::PERIOD_END ? at(row.endsAt) : end);
        } else {
            // Waiting and receiving must never key the line.
            EXPECT_EQ(lastKeyDownUtc(), -1);
        }
    }
}

TEST_F(PeriodLoopsTest, AnEInTheReceivePeriodEndsTheNextOwnPeriodWithTheEndSign) {
    clock.advance(at("12:04:10") - clock.utcMicros());
    records.state.phase = PHASE_WAITING;
    screen.presses = {{at("12:04:20"), "E"}};
    // One loops object serves both periods, with the same keyboard and records, so that the E can
    // carry over from the first to the second.
    PeriodLoops loops(console, station, records, screen);
    loops.carryOut(FIRST_PERIOD | RECEIVE_FROM_NOW);
    EXPECT_EQ(loops.receivePeriod(), SequencerEvent::BOUNDARY);
    // The E must not cut the receive period short: pressed at 12:04:20, it leaves the loop to end
    // on the boundary.
    EXPECT_FALSE(screen.ended);
    loops.carryOut(START_TRANSMIT_CLOCK);
    // The exception is the one thrown by the screen's endOfRun(), so transmitPeriod() does not
    // return an event here.
    EXPECT_THROW(loops.transmitPeriod(START_TRANSMIT_CLOCK), EndOfRun);
    EXPECT_TRUE(screen.ended);
    // The key must be up even though the loop was left by an exception.
    EXPECT_EQ(line->lastValue(), 0);
    // The start pulse, the identification and the end sign, well within the period.
    EXPECT_GT(lastKeyDownUtc(), at("12:05:00"));
    // Only 10 s into a 150 s period: message repetitions keyed on towards 12:07:30 would fail
    // here.
    EXPECT_LT(lastKeyDownUtc(), at("12:05:10"));
}

}  // namespace
}  // namespace trelvik::test
