// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc/pc.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/frontend/headless.h"
#include "platform/keying/combined_keying_line.h"
#include "platform/keying/key_line_safety.h"

namespace trelvik {
namespace {

// Counts what the Pc asks of its front end.
class SpyFrontEnd : public FrontEnd {
  public:
    std::string name() const override { return "spy"; }
    // Counts the turn even when no key is waiting. A waiting key goes into the Pc's keyboard from
    // here, and the flag is cleared so that setting it once delivers one F2.
    void pump(Pc& pc) override {
        ++pumps;
        if (pending) {
            KeyEvent event;
            keyEventForName("F2", false, false, event);
            pc.keyboard.push(event);
            pending = false;
        }
    }
    void idle(Pc&) override { ++idles; }
    void present(const Screen&) override { ++presents; }
    int pumps = 0;
    int idles = 0;
    int presents = 0;
    bool pending = false;
};

// Three turns of service(): the first presents the new screen, the second finds it unchanged, and
// the third has both a printed character and a key. The trap on key 2 is registered and switched
// on before the key arrives.
TEST(Pc, ServicePumpsPresentsChangesAndDispatchesTraps) {
    SimulatedClock clock(0);
    SpyFrontEnd frontEnd;
    Pc pc(clock, frontEnd);
    int traps = 0;
    pc.keyboard.onKeyTrap(2, [&] { ++traps; });
    pc.keyboard.keyTrapOn(2);
    pc.service();
    EXPECT_EQ(frontEnd.presents, 1) << "the first screen is presented";
    pc.service();
    EXPECT_EQ(frontEnd.presents, 1) << "an unchanged screen is not presented again";
    pc.screen.print("X");
    frontEnd.pending = true;
    pc.service();
    EXPECT_EQ(frontEnd.presents, 2);
    EXPECT_EQ(traps, 1) << "the key pumped in is dispatched in the same turn";
    EXPECT_EQ(frontEnd.pumps, 3);
}

// The flag holds back both service() and idle(): neither pumps while it is set. The single pump
// counted afterwards comes from idle() itself, since service() is not called again.
TEST(Pc, NothingHappensInsideTheElementChain) {
    SimulatedClock clock(0);
    clock.letTimePass(true);
    SpyFrontEnd frontEnd;
    Pc pc(clock, frontEnd);
    pc.setInElementChain(true);
    pc.service();
    pc.idle();
    EXPECT_EQ(frontEnd.pumps, 0);
    EXPECT_EQ(frontEnd.idles, 0);
    EXPECT_EQ(clock.steadyMicros(), 0) << "no idle advance inside the chain";
    pc.setInElementChain(false);
    pc.idle();
    EXPECT_EQ(frontEnd.idles, 1);
    EXPECT_EQ(frontEnd.pumps, 1);
    // One idle() outside the chain moves the simulated clock from 0 to 1000 microseconds, that is
    // 1 ms.
    EXPECT_EQ(clock.steadyMicros(), 1000);
}

// A real clock standing still a quarter into a second, and a front end that notes how long
// each idle wait may last.
class StillRealClock : public Clock {
  public:
    std::int64_t utcMicros() override { return 5250000; }
    std::int64_t steadyMicros() override { return steady; }
    // Does nothing, so time moves only when a test changes the steady field by hand.
    void waitUntilSteady(std::int64_t) override {}
    bool setUtcMicros(std::int64_t) override { return false; }
    void idle() override {}
    bool simulated() const override { return false; }
    std::int64_t steady = 1000000;
};

class WaitingFrontEnd : public SpyFrontEnd {
  public:
    // Notes the timeout and returns at once, so the test checks the waits without spending them.
    void waitForInput(std::int64_t timeoutMicros) override { waits.push_back(timeoutMicros); }
    std::vector<std::int64_t> waits;
};

TEST(Pc, IdleWaitsUntilTheNextSecondOrWhatALoopAskedFor) {
    StillRealClock clock;
    WaitingFrontEnd frontEnd;
    Pc pc(clock, frontEnd);
    pc.idle();
    pc.wakeWithin(20000);
    pc.idle();
    pc.idle();  // an ask holds for one wait only
    pc.wakeWithin(50000);
    // The shortest of the three asks stands in the middle, so keeping just the first (50000) or
    // just the last (40000) would fail the check.
    pc.wakeWithin(30000);
    pc.wakeWithin(40000);
    pc.idle();  // the shortest ask
    pc.wakeWithin(5000000);
    pc.idle();  // never past the next second
    pc.wakeWithin(10000);
    // The ask was made at 1000000 for 10000, so it fell due at 1010000. The clock now stands at
    // 1025000, and the overdue 15000 must become a wait of 0, not a negative one.
    clock.steady += 25000;
    pc.idle();  // an ask already due: no wait
    // One entry for each of the six idle() calls. At 5250000 the next full second is 750000 away,
    // and the wait without a shorter ask is 100 more than that. The ask for 5000000 is cut to the
    // same 750100.
    EXPECT_EQ(frontEnd.waits, (std::vector<std::int64_t>{750100, 20000, 750100, 30000, 750100, 0}));
}

TEST(Pc, UnopenableSerialDeviceGivesALineThatSaysWhy) {
    RealClock clock;
    SpyFrontEnd frontEnd;
    PlatformOptions options;
    options.com2Device = "/dev/trelvik-no-such-port";
    Pc pc(clock, frontEnd, options);
    // Asking for the problem does not open the port, so there is nothing to report until
    // keyingLine() is first called.
    EXPECT_EQ(pc.keyingLineProblem(COM2_ADDRESS), "") << "not opened yet";
    KeyingLine& line = pc.keyingLine(COM2_ADDRESS);
    line.write(3);
    // The line that could not be opened accepts the write without keeping the 3.
    EXPECT_EQ(line.lastValue(), 0);
    EXPECT_NE(pc.keyingLineProblem(COM2_ADDRESS).find("/dev/trelvik-no-such-port"),
              std::string::npos);
    EXPECT_EQ(&pc.keyingLine(COM2_ADDRESS), &line) << "opened once";
    // An unknown address still gives a line object, one that carries a failure text, so the caller
    // has a reference to use in either case.
    EXPECT_NE(pc.keyingLine(1234).failure(), "");
}

TEST(Pc, HeadlessSimulatedRunsRecordTheLineAndForceItUp) {
    SimulatedClock clock(0);
    HeadlessFrontEnd frontEnd({}, ".", &clock);
    Pc pc(clock, frontEnd);
    auto* recording = dynamic_cast<RecordingKeyingLine*>(&pc.keyingLine(COM1_ADDRESS));
    ASSERT_NE(recording, nullptr);
    recording->write(3);
    clock.waitMicros(500);
    pc.forceKeyUp();
    ASSERT_EQ(recording->edges().size(), 2u);
    // The first edge is the write at time 0. The wait moves the simulated clock to 500, which is
    // the time stamped on the edge made by forceKeyUp().
    EXPECT_EQ(recording->edges()[1].micros, 500);
    EXPECT_EQ(recording->edges()[1].value, 0);
    pc.forceKeyUp();
    EXPECT_EQ(recording->edges().size(), 2u) << "a line already up gets no extra edge";
}

TEST(Pc, SerialAndAudioKeyingAreKeyedTogether) {
    SpyFrontEnd frontEnd;
    RealClock clock;
    PlatformOptions options;
    options.keying = {"serial", "audio:800"};
    options.com1Device = "/nonexistent/ttyX";
    Pc pc(clock, frontEnd, options);
    auto* both = dynamic_cast<CombinedKeyingLine*>(&pc.keyingLine(COM1_ADDRESS));
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(both->lines().size(), 2u);
    // The lines stand in the order of options.keying, so index 1 is the audio one, and the 800
    // after the colon becomes its tone in Hz.
    auto* audio = dynamic_cast<AudioKeyingLine*>(both->lines()[1].get());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->shape().toneHz, 800.0);
    both->write(3);
    // The combined line reports the value written although neither output works, unlike the lone
    // serial line that failed to open, which stays at 0.
    EXPECT_EQ(both->lastValue(), 3);
    // Neither the port nor a sound output exists here: both reasons reach the screen.
    EXPECT_NE(both->failure().find("/nonexistent/ttyX"), std::string::npos);
    EXPECT_NE(both->failure().find("no sound output"), std::string::npos);
}

// The signal is raised in a forked child because it must really end a process; the parent reads
// the cause of death from the wait status.
TEST(KeyLineSafety, SignalEndsTheProcessByItsDefaultAction) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);
        // An ignored signal stays ignored across fork and exec, so SIGTERM is put back to its
        // default first and the handlers are installed over a known state.
        installKeyLineSignalHandlers();
        ::raise(SIGTERM);
        ::_exit(0);  // not reached when the handler re-raised
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the handler swallowed the signal, the child would have gone on to _exit(0) and this
    // would be false. WTERMSIG has a meaning only when it is true.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace trelvik
