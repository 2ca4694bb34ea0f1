// SPDX-License-Identifier: GPL-3.0-or-later
// Whole elements under stalls, on the simulated clock: writes that hang before or after their
// edge and waits that wake late, at random, while messages are keyed at four speeds. No
// stretch on the line may come out shorter than its bound, every stretch no stall touched keeps
// its number of dots, and the chain is back on its ideal timeline once the stalls stop. And
// the spin before an edge on a machine that wakes late from every sleep.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "keyer/keying_timeline.h"
#include "keyer/morse_table.h"
#include "testing/keyer_fixture.h"
#include "testing/morse_decoder.h"

namespace trelvik {
namespace {

// Wakes late from some waits, as a busy machine does.
class LateWakingClock : public SimulatedClock {
  public:
    explicit LateWakingClock(std::int64_t start) : SimulatedClock(start) {}
    void waitUntilSteady(std::int64_t target) override {
        SimulatedClock::waitUntilSteady(target);
        if (stalling && chance(random) < 0.005) {
            lateWakes.push_back(steadyMicros());
            advance(stallMicros(random));
        }
    }
    bool stalling = false;
    std::mt19937 random{7};
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    std::uniform_int_distribution<std::int64_t> stallMicros{100, 5000};
    std::vector<std::int64_t> lateWakes;  // the times a late wake began
};

// Records each edge and, now and then, hangs for 0.1-5 ms before making it (the edge is late)
// or after it (the write returns late).
class StallingLine : public KeyingLine {
  public:
    explicit StallingLine(LateWakingClock& clock) : clock_(clock) {}
    void write(int value) override {
        const bool stall = clock_.stalling && clock_.chance(clock_.random) < 0.01;
        const bool before = clock_.chance(clock_.random) < 0.5;
        if (stall && before) clock_.advance(clock_.stallMicros(clock_.random));
        if ((value != 0) != (last_ != 0)) {
            edges.push_back({clock_.steadyMicros(), value});
            lateBefore.push_back(stall && before);
            lateAfter.push_back(stall && !before);
        }
        if (stall && !before) clock_.advance(clock_.stallMicros(clock_.random));
        last_ = value;
    }
    int lastValue() const override { return last_; }
    std::vector<KeyingEdge> edges;
    std::vector<bool> lateBefore;  // this edge was made late
    std::vector<bool> lateAfter;   // the write of this edge returned late

  private:
    LateWakingClock& clock_;
    int last_ = 0;
};

// The nominal stretches between the transitions of an MS text at AT timing, in dots: mark, gap,
// mark, gap, ... (the last gap of the text included).
std::vector<int> nominalStretches(const std::string& text) {
    std::vector<int> out;
    for (char c : text) {
        if (c == ' ') {
            out.back() += 1;
            continue;
        }
        const int index = morseIndexOf(c);
        for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
            out.push_back(symbol == '.' ? 1 : 3);
            out.push_back(1);
        }
        out.back() += 2;
    }
    return out;
}

struct StallRun {
    explicit StallRun(int lpm) : rig(lpm) {
        auto owned = std::make_unique<StallingLine>(clock);
        line = owned.get();
        pc.setKeyingLine(COM1_ADDRESS, std::move(owned));
    }
    LateWakingClock clock{1'800'000'000'000'000};
    test::QuietFrontEnd frontEnd;
    Pc pc{clock, frontEnd};
    StallingLine* line = nullptr;
    struct Rig {
        explicit Rig(int lpm) {
            station.msSpeedLpm = static_cast<std::int16_t>(lpm);
            station.keyingPortAddress = COM1_ADDRESS;
            computeKeyingTiming(timing, lpm, station.cwIdSpeedLpm, station.speedIndex);
        }
        StationParameters station;
        KeyingTiming timing;
        MachineClass machine = AT_CLASS;
    } rig;
    MorseKeyer keyer{pc, rig.timing, rig.machine, rig.station};
};

TEST(KeyingUnderStalls, EveryElementStaysWholeAndTheChainCatchesUp) {
    const std::string stalled = "EF2GH AB1CD 262626 RRR 73 ";
    std::string quiet;
    for (int i = 0; i < 60; ++i) quiet += "PARIS ";
    for (int lpm : {1000, 3000, 6000, 9999}) {
        SCOPED_TRACE(lpm);
        StallRun run(lpm);
        const std::int64_t dot = run.rig.timing.msDotMicros;
        std::string text;
        run.clock.stalling = true;
        for (int i = 0; i < 12; ++i) {
            for (char c : stalled) run.keyer.sendMsTextCharacter(c);
            text += stalled;
        }
        run.clock.stalling = false;
        for (char c : quiet) run.keyer.sendMsTextCharacter(c);
        text += quiet;
        run.keyer.finishChain();
        run.keyer.forceKeyUp();

        const std::vector<KeyingEdge>& edges = run.line->edges;
        const std::vector<int> nominal = nominalStretches(text);
        ASSERT_EQ(edges.size(), nominal.size());
        EXPECT_EQ(run.keyer.rebases(), 0);
        EXPECT_GT(run.keyer.stalls(), 10);

        // A stretch is touched by a stall when its closing edge was made late or its opening
        // edge's write returned late, or a late wake fell inside it.
        std::size_t lateWake = 0;
        int touched = 0;
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            const bool mark = i % 2 == 0;
            const std::int64_t length = edges[i + 1].micros - edges[i].micros;
            const std::int64_t nominalMicros = nominal[i] * dot;
            EXPECT_GE(length, KeyingTimeline::shortestStretch(nominalMicros, mark, dot))
                << "stretch " << i << " of " << nominal[i] << " dots";
            bool wokeLate = false;
            while (lateWake < run.clock.lateWakes.size() &&
                   run.clock.lateWakes[lateWake] < edges[i + 1].micros) {
                wokeLate = wokeLate || run.clock.lateWakes[lateWake] >= edges[i].micros;
                ++lateWake;
            }
            if (run.line->lateBefore[i + 1] || run.line->lateAfter[i] || wokeLate) {
                ++touched;
                continue;
            }
            EXPECT_EQ(std::lround(static_cast<double>(length) / static_cast<double>(dot)),
                      nominal[i])
                << "stretch " << i << ": " << length << " us";
        }
        EXPECT_GT(touched, 10);

        // Back on the ideal timeline: the last edges are where the stall-free chain puts them,
        // counted back from the end.
        std::int64_t fromEnd = 0;
        for (std::size_t k = 1; k <= 2 * 5 * 4; ++k) {
            const std::size_t i = edges.size() - 1 - k;
            fromEnd += nominal[i] * dot;
            EXPECT_EQ(edges.back().micros - edges[i].micros, fromEnd) << "edge " << i;
        }
    }
}

// Every write takes the same time (a slow port); one hangs a whole dot longer.
class SlowLine : public KeyingLine {
  public:
    SlowLine(SimulatedClock& clock, std::int64_t writeMicros, bool keys)
        : clock_(clock), writeMicros_(writeMicros), keys_(keys) {}
    void write(int value) override {
        clock_.advance(++writes_ == 200 ? writeMicros_ + hangMicros : writeMicros_);
        last_ = value;
    }
    int lastValue() const override { return last_; }
    bool keysSomething() const override { return keys_; }
    // As the audio tone: plays ahead, its edges late only when they came after their place.
    bool keysWhenWritten() const override { return keys_ && !playsAhead; }
    long lateEdges() const override { return playedLate; }
    std::int64_t hangMicros = 0;
    bool playsAhead = false;
    long playedLate = 0;

  private:
    SimulatedClock& clock_;
    std::int64_t writeMicros_;
    bool keys_;
    int writes_ = 0;
    int last_ = 0;
};

TEST(KeyingUnderStalls, StallsAreLateEdgesOfALineThatKeys) {
    // 6000 LPM, a dot of 1 ms; every write takes 150 us.
    struct Case {
        bool keys;
        std::int64_t hangMicros;
        long stalls;
        bool playsAhead = false;
        long playedLate = 0;
    };
    for (const Case& c : {Case{true, 0, 0}, Case{true, 1000, 1}, Case{false, 1000, 0},
                          Case{true, 1000, 0, true, 0}, Case{true, 1000, 2, true, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << "keys " << c.keys << " hang " << c.hangMicros << " ahead " << c.playsAhead);
        StallRun run(6000);
        auto line = std::make_unique<SlowLine>(run.clock, 150, c.keys);
        line->hangMicros = c.hangMicros;
        line->playsAhead = c.playsAhead;
        line->playedLate = c.playedLate;
        run.pc.setKeyingLine(COM1_ADDRESS, std::move(line));
        for (int i = 0; i < 30; ++i) {
            for (char ch : std::string("PARIS ")) run.keyer.sendMsTextCharacter(ch);
        }
        run.keyer.finishChain();
        run.keyer.forceKeyUp();
        EXPECT_EQ(run.keyer.stalls(), c.stalls);
    }
}

TEST(KeyingUnderStalls, QuietStretchesDecodeBackAtEverySpeed) {
    // Stalls only in the first message; what follows decodes letter for letter.
    for (int lpm : {1000, 3000, 6000, 9999}) {
        SCOPED_TRACE(lpm);
        StallRun run(lpm);
        run.clock.stalling = true;
        for (char c : std::string("EF2GH AB1CD 262626 ")) run.keyer.sendMsTextCharacter(c);
        run.clock.stalling = false;
        run.line->edges.clear();
        for (char c : std::string("EF2GH AB1CD 262626 RRR")) run.keyer.sendMsTextCharacter(c);
        run.keyer.finishChain();
        run.keyer.forceKeyUp();
        const auto texts =
            test::decodeMorse(run.line->edges, {run.rig.timing.msDotMicros}, 1000000);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "EF2GH AB1CD 262626 RRR");
    }
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// A machine whose every sleep wakes a fixed time late; the clock moves a microsecond a reading,
// so a spin costs time as it would on a real one.
class LateWakingMachine : public Clock {
  public:
    explicit LateWakingMachine(std::int64_t lateMicros) : late_(lateMicros) {}
    std::int64_t utcMicros() override { return steadyMicros(); }
    std::int64_t steadyMicros() override {
        ++spun;
        return now_++;
    }
    void waitUntilSteady(std::int64_t target) override { sleepUntilSteady(target); }
    void sleepUntilSteady(std::int64_t target) override {
        ++sleeps;
        now_ = std::max(now_, target) + late_;
    }
    bool setUtcMicros(std::int64_t) override { return false; }
    void idle() override {}
    bool simulated() const override { return false; }
    long spun = 0;
    long sleeps = 0;

  private:
    std::int64_t late_;
    std::int64_t now_ = 1'000'000;
};

TEST(KeyingUnderStalls, AMachineThatWakesLateDoesNotMakeTheKeyerSpinThroughElements) {
    // 6000 LPM, a dot of 1 ms, on a machine that wakes 5 ms late from every sleep: the spin
    // before an edge stays within a quarter of the dot, and every stretch still sleeps.
    for (std::int64_t late : {20, 5000}) {
        SCOPED_TRACE(late);
        LateWakingMachine machine(late);
        KeyingTimeline timeline(machine);
        const long calibrationSleeps = machine.sleeps;
        const std::int64_t dot = 1000;
        timeline.reachEdge(true, dot, 1'000'000'000);
        timeline.edgeMade();
        for (int i = 0; i < 2000; ++i) {
            timeline.advance(dot);
            timeline.reachEdge(i % 2 == 0, dot, 1'000'000'000);
            timeline.edgeMade();
        }
        machine.spun = 0;
        const long sleepsBefore = machine.sleeps;
        const std::int64_t start = machine.steadyMicros();
        for (int i = 0; i < 1000; ++i) {
            timeline.advance(dot);
            timeline.reachEdge(i % 2 == 0, dot, 1'000'000'000);
            timeline.edgeMade();
        }
        EXPECT_GT(sleepsBefore, calibrationSleeps);
        EXPECT_EQ(machine.sleeps - sleepsBefore, 1000);
        // Clock readings while waiting: the spins, a microsecond each.
        EXPECT_LE(machine.spun, 1000 * (dot / 4 + 5)) << machine.steadyMicros() - start;
    }
}

}  // namespace
}  // namespace trelvik
