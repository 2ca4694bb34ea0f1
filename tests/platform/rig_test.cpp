// SPDX-License-Identifier: GPL-3.0-or-later
// The rig through Hamlib: the dummy rig in-process, a real rigctld started for the test, a rig
// that stops answering, and PTT off when the program is stopped by a signal.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include "platform/keying/key_line_safety.h"
#include "platform/rig/rig_guard.h"
#include "platform/rig/rig_hamlib.h"
#include "platform/rig/rig_thread.h"
#include "testing/rig_relay.h"
#include "testing/rigctld.h"

namespace trelvik {
namespace {

using namespace std::chrono_literals;

// Model 2 is Hamlib's network client, which talks to a rigctld at the address given as its port.
// With ptt false the rig is only read.
RigOptions network(const test::Rigctld& rigctld, bool ptt = true) {
    RigOptions options;
    options.model = 2;
    options.port = rigctld.address();
    options.pttRig = ptt;
    return options;
}

// Waits (real time, bounded) for another thread's work to show; false when it never does.
bool eventually(const std::function<bool()>& done) {
    // 800 rounds of 10 ms allow about 8 seconds, plus the time done() itself takes. A condition
    // that opens a connection each round therefore waits longer.
    for (int i = 0; i < 800; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// What rigctld's rig says of its PTT, asked as a second client (rigctl, a process of its own:
// Hamlib's debug buffer is shared by every rig of a process, so asking from here beside the
// rig's thread races inside the library): 1 on, 0 off, -1 no answer.
int pttAtRigctld(const test::Rigctld& rigctld) {
    return test::pttByRigctl(rigctld.port());
}

// A child process whose rig has PTT on (behind its own guard, or with the key line's signal
// handlers), paused there; its pid once it has said so, -1 when it could not start.
pid_t childWithPttOn(const test::Rigctld& rigctld, bool guarded) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const RigOptions options = network(rigctld);
        std::unique_ptr<RigPttGuard> guard;
        if (guarded) {
            guard = std::make_unique<RigPttGuard>(options);
            if (!guard->active()) _exit(4);
        } else {
            installKeyLineSignalHandlers();
        }
        ThreadedRig rig(std::make_unique<HamlibRigLink>(options), true);
        rig.setPtt(true);
        const char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) return child;
    if (child > 0) ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(HamlibRig, TheDummyRigInProcessTakesPttAndTellsItsFrequency) {
    RigOptions options;
    // Model 1 is Hamlib's built-in dummy, which needs no device or server. The 145 MHz and FM
    // expected below are its starting values.
    options.model = 1;
    options.pttRig = true;
    HamlibRigLink link(options);
    ASSERT_EQ(link.open(), "");
    EXPECT_EQ(link.setPtt(true), "");
    EXPECT_EQ(link.setPtt(false), "");
    RigReading reading;
    EXPECT_EQ(link.read(reading), "");
    EXPECT_DOUBLE_EQ(reading.frequencyHz, 145e6);
    EXPECT_EQ(reading.mode, "FM");
    link.close();
    EXPECT_EQ(link.setPtt(true), "the rig is not open");
}

TEST(HamlibRig, AnUnknownModelAndAMissingRigctldAreNamed) {
    RigOptions unknown;
    unknown.model = 999999;
    EXPECT_EQ(HamlibRigLink(unknown).open(), "Hamlib knows no rig model 999999");

    RigOptions nobody;
    nobody.model = 2;
    // A port with no server behind it makes open fail.
    nobody.port = "localhost:" + std::to_string(test::freeLocalPort());
    HamlibRigLink link(nobody);
    EXPECT_NE(link.open(), "");

    // The thread reports it once and goes on; PTT does not wait for a rig known to be silent.
    ThreadedRig rig(std::make_unique<HamlibRigLink>(nobody), true);
    ASSERT_TRUE(eventually([&] { return !rig.problem().empty(); }));
    EXPECT_EQ(rig.problem().rfind("no answer: ", 0), 0u) << rig.problem();
    rig.setPtt(true);
    // pttAsked tells what was wished for, not what the rig did, so it is true even though nobody
    // answered.
    EXPECT_TRUE(rig.pttAsked());
    EXPECT_EQ(rig.reading().frequencyHz, 0.0);
}

TEST(HamlibRig, PttAndReadingThroughARunningRigctld) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    {
        // The inner block destroys the rig while PTT is on, so the check after it sees what giving
        // up the rig does.
        ThreadedRig rig(std::make_unique<HamlibRigLink>(network(rigctld)), true);
        // setPtt(true) returns once the rig has confirmed; rigctld's own cache of the state
        // may lag behind for its other clients.
        rig.setPtt(true);
        EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }));
        rig.setPtt(false);
        EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }));
        ASSERT_TRUE(eventually([&] { return rig.reading().frequencyHz > 0.0; }));
        EXPECT_DOUBLE_EQ(rig.reading().frequencyHz, 145e6);
        EXPECT_EQ(rig.reading().mode, "FM");
        EXPECT_EQ(rig.problem(), "");
        rig.setPtt(true);
        EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }));
    }
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }))
        << "a rig given up with PTT on is taken off";

    // Without --ptt rig the rig's PTT is never touched.
    ThreadedRig readOnly(std::make_unique<HamlibRigLink>(network(rigctld, false)), false);
    readOnly.setPtt(true);
    // A reading proves that the link is up. Without this wait, PTT could be off merely because
    // nothing had connected yet.
    ASSERT_TRUE(eventually([&] { return readOnly.reading().frequencyHz > 0.0; }));
    EXPECT_EQ(pttAtRigctld(rigctld), 0);
}

TEST(HamlibRig, ARigThatStopsAnsweringIsReportedOnceAndPttGoesOnWhenItIsBack) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    ThreadedRig rig(std::make_unique<HamlibRigLink>(network(rigctld)), true,
                    RigTiming{std::chrono::milliseconds(100), std::chrono::milliseconds(300),
                              std::chrono::milliseconds(1500)});
    rig.setPtt(false);
    // A frequency has to arrive first; otherwise the 0.0 expected during the silence could just
    // mean that none was ever read.
    ASSERT_TRUE(eventually([&] { return rig.reading().frequencyHz > 0.0; }));

    rigctld.pause();
    rig.setPtt(true);  // waits no longer than the confirmation allows
    ASSERT_TRUE(eventually([&] { return !rig.problem().empty(); }));
    const std::string first = rig.problem();
    EXPECT_EQ(rig.reading().frequencyHz, 0.0) << "a silent rig's last frequency is not shown";
    EXPECT_NE(first.find("timed out"), std::string::npos) << first;
    // Two more wishes during the silence must not replace the message. The last one is "on", and
    // that is what the server must show after resuming.
    rig.setPtt(false);
    rig.setPtt(true);
    EXPECT_EQ(rig.problem(), first) << "one message, the first";

    rigctld.resume();
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }))
        << "the wish is sent when the rig answers again";
    EXPECT_TRUE(eventually([&] { return rig.problem().empty(); }));
    rig.setPtt(false);
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }));
}

TEST(HamlibRig, ASignalTakesPttOffBeforeTheProgramEnds) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    const pid_t child = childWithPttOn(rigctld, false);
    ASSERT_GT(child, 0) << "the child could not put PTT on";
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }));
}

TEST(HamlibRig, AfterKillNineTheGuardTakesPttOff) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    const pid_t child = childWithPttOn(rigctld, true);
    ASSERT_GT(child, 0) << "the child could not start its guard";
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }));
}

RigOptions throughRelay(const test::RigRelay& relay) {
    RigOptions options;
    options.model = 2;
    options.port = relay.address();
    options.pttRig = true;
    return options;
}

// Quick tries again, so that a test waits little; the rig's own timeout is the program's.
constexpr RigTiming QUICK{std::chrono::milliseconds(200), std::chrono::milliseconds(100),
                          std::chrono::milliseconds(400), std::chrono::milliseconds(1500)};

// Whether rigctld's PTT, asked by rigctl every so often for that long, was ever on.
bool everOnWithin(const test::Rigctld& rigctld, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    bool on = false;
    while (std::chrono::steady_clock::now() < until) {
        on = on || test::pttByRigctl(rigctld.port()) == 1;
        std::this_thread::sleep_for(100ms);
    }
    return on;
}

// The connection goes right after PTT on (rigctld keeps it on); PTT off is still sent, on a new
// connection, and the warning stays until PTT works again.
TEST(HamlibRig, ADroppedConnectionIsMadeAgainAndPttGoesOff) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    test::RigRelay relay(rigctld.port());
    ThreadedRig rig(std::make_unique<HamlibRigLink>(throughRelay(relay)), true, QUICK);
    rig.setPtt(true);
    ASSERT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 1; }));
    relay.setMode(test::RigRelay::Mode::BLACKHOLE);
    relay.dropConnections();
    rig.setPtt(false);
    ASSERT_TRUE(eventually([&] { return !rig.problem().empty(); }));
    EXPECT_TRUE(rig.pttOffUnconfirmed()) << rig.problem();
    EXPECT_EQ(test::pttByRigctl(rigctld.port()), 1) << "the rig has not heard of it";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(rig.problem().empty()) << "the warning stays while PTT does not work";

    relay.setMode(test::RigRelay::Mode::PASS);
    EXPECT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 0; }));
    EXPECT_TRUE(eventually([&] { return rig.problem().empty(); }));
    EXPECT_FALSE(rig.pttOffUnconfirmed());
    EXPECT_GE(relay.connections(), 3) << "a new connection after each failure";
}

// rigctld ended and started again in a transmit period: PTT is back on by itself, and off at
// the period's end.
TEST(HamlibRig, PttIsBackOnAfterARigctldRestart) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    ThreadedRig rig(std::make_unique<HamlibRigLink>(network(rigctld)), true, QUICK);
    rig.setPtt(true);
    ASSERT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 1; }));
    rigctld.restart();
    ASSERT_TRUE(rigctld.started());
    EXPECT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 1; }));
    EXPECT_TRUE(eventually([&] { return rig.problem().empty(); }));
    rig.setPtt(false);
    EXPECT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 0; }));
}

// A rig that answers seconds late: the PTT on that timed out is never carried out later, in the
// receive period after it, nor a repeat of it.
TEST(HamlibRig, ACommandThatTimedOutIsNeverCarriedOutLate) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    test::RigRelay relay(rigctld.port());
    ThreadedRig rig(std::make_unique<HamlibRigLink>(throughRelay(relay)), true, QUICK);
    ASSERT_TRUE(eventually([&] { return rig.reading().frequencyHz > 0.0; }));
    relay.setMode(test::RigRelay::Mode::DELAY, 3s);
    rig.setPtt(true);  // times out
    EXPECT_FALSE(rig.problem().empty());
    rig.setPtt(false);  // the receive period
    EXPECT_FALSE(everOnWithin(rigctld, 5s)) << "a late PTT on in the receive period";
    relay.setMode(test::RigRelay::Mode::PASS);
    EXPECT_TRUE(eventually([&] { return rig.problem().empty(); }));
    EXPECT_FALSE(everOnWithin(rigctld, 2s));
}

// The end with a rig that hangs: not confirmed, the connection let go, so that the guard's own
// connection can take PTT off.
TEST(HamlibRig, TheEndTellsWhetherTheRigConfirmedPttOff) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    test::RigRelay relay(rigctld.port());
    const RigOptions options = throughRelay(relay);
    {
        ThreadedRig rig(std::make_unique<HamlibRigLink>(options), true, QUICK);
        EXPECT_TRUE(rig.endPtt()) << "nothing sent, nothing to confirm";
        rig.setPtt(true);
        EXPECT_TRUE(rig.endPtt());
        EXPECT_EQ(test::pttByRigctl(rigctld.port()), 0);
    }
    RigPttGuard guard(options);
    ASSERT_TRUE(guard.active());
    ThreadedRig rig(std::make_unique<HamlibRigLink>(options), true, QUICK);
    rig.setPtt(true);
    ASSERT_TRUE(eventually([&] { return test::pttByRigctl(rigctld.port()) == 1; }));
    relay.setMode(test::RigRelay::Mode::BLACKHOLE);
    EXPECT_FALSE(rig.endPtt());
    const int atTheEnd = relay.connections();
    EXPECT_EQ(test::pttByRigctl(rigctld.port()), 1);
    relay.setMode(test::RigRelay::Mode::PASS);
    EXPECT_TRUE(guard.takePttOff());
    EXPECT_EQ(test::pttByRigctl(rigctld.port()), 0);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(relay.connections(), atTheEnd + 1) << "the guard's only: none of the rig's";
}

// SIGSTOP cannot be caught: the guard sees the program stopped with PTT on and takes it off.
TEST(HamlibRig, WhileTheProgramIsStoppedTheGuardTakesPttOff) {
    test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    const pid_t child = childWithPttOn(rigctld, true);
    ASSERT_GT(child, 0) << "the child could not start its guard";
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 1; }));
    const auto stopped = std::chrono::steady_clock::now();
    ::kill(child, SIGSTOP);
    EXPECT_TRUE(eventually([&] { return pttAtRigctld(rigctld) == 0; }));
    std::cout << "[figure] SIGSTOP with PTT on: off after "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count()
              << " s (as rigctl sees it)\n";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A link that answers until told not to.
class ScriptedLink : public RigLink {
  public:
    // The counter belongs to the test because the link is handed over to ThreadedRig and is gone
    // before the last count is checked. It is atomic so that calls from another thread can be
    // counted.
    explicit ScriptedLink(std::atomic<int>& pttCalls) : pttCalls_(pttCalls) {}
    std::string open() override { return {}; }
    std::string setPtt(bool) override {
        ++pttCalls_;
        return {};
    }
    std::string read(RigReading& reading) override {
        reading.frequencyHz = 50.2e6;
        reading.mode = "CW";
        return {};
    }
    void close() override {}

  private:
    std::atomic<int>& pttCalls_;
};

TEST(ThreadedRigTest, OnlyChangesOfPttGoToTheRig) {
    std::atomic<int> calls{0};
    {
        ThreadedRig rig(std::make_unique<ScriptedLink>(calls), true);
        rig.setPtt(true);
        EXPECT_EQ(calls.load(), 1);
        rig.setPtt(true);
        EXPECT_TRUE(rig.pttAsked());
        // Waiting for a reading gives the rig's thread time to run, so a repeated PTT call sent
        // late would show in the count.
        ASSERT_TRUE(eventually([&] { return rig.reading().mode == "CW"; }));
        EXPECT_EQ(calls.load(), 1);
        EXPECT_DOUBLE_EQ(rig.reading().frequencyHz, 50.2e6);
    }
    // One call for on and one for off. The count is read without waiting, so the destructor must
    // have finished the second call.
    EXPECT_EQ(calls.load(), 2) << "off when the rig is given up";
    std::atomic<int> none{0};
    {
        ThreadedRig rig(std::make_unique<ScriptedLink>(none), false);
        rig.setPtt(true);
        ASSERT_TRUE(eventually([&] { return rig.reading().mode == "CW"; }));
    }
    EXPECT_EQ(none.load(), 0);
}

}  // namespace
}  // namespace trelvik
