// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/key_line_safety.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/keying/keying_line.h"

namespace trelvik {

namespace {

constexpr int END_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<void (*)()> signalStopStep{nullptr};
std::atomic<int> askedSignal{0};
std::atomic<int> wakeRead{-1};
std::atomic<int> wakeWrite{-1};

// Async-signal-safe, as sigaction is.
void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

// Held, not only forced: the process ends, and nothing (a keying thread, the rig thread's
// next look at PTT) may key again meanwhile.
void keyUp() {
    holdAllKeyingLinesUp();
    if (void (*step)() = signalStopStep.load(); step != nullptr) step();
}

// SIGTSTP: the lines up and PTT off before the process stops; they stay so after SIGCONT
// until the next transmission. Async-signal-safe.
void keyUpAndStop(int) {
    const int savedErrno = errno;
    holdKeyingLinesUpAfterStop();
    if (void (*step)() = signalStopStep.load(); step != nullptr) step();
    // SIGSTOP, not SIGTSTP's own default action: the kernel drops that for a process group
    // that no shell of the session watches (a group started by a service or a script), and
    // the stop asked for would not come.
    raise(SIGSTOP);  // stopped here until SIGCONT
    errno = savedErrno;
}

// SIGCONT, after SIGTSTP or a SIGSTOP nobody can catch: whatever was being keyed when the
// process stopped is not taken up again. Async-signal-safe.
void holdAfterStop(int) {
    const int savedErrno = errno;
    holdKeyingLinesUpAfterStop();
    if (void (*step)() = signalStopStep.load(); step != nullptr) step();
    errno = savedErrno;
}

void keyUpAndDie(int signalNumber) {
    keyUp();
    // SA_RESETHAND has restored the default action; SA_NODEFER lets it act at once.
    raise(signalNumber);
}

// Async-signal-safe: the key up again (the program may have been anywhere), then the
// signal's default action.
void dieBy(int signalNumber) {
    keyUp();
    setHandler(signalNumber, SIG_DFL, 0);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signalNumber);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    raise(signalNumber);
}

// The orderly end did not come in time (a write that hangs, a loop that never serves).
void endTookTooLong(int) {
    dieBy(askedSignal.load());
}

void keyUpAndAskForTheEnd(int signalNumber) {
    // The program goes on after this handler: what it was doing must find errno as it was.
    const int savedErrno = errno;
    holdAllKeyingLinesUp();
    if (void (*step)() = signalStopStep.load(); step != nullptr) step();
    int none = 0;
    if (!askedSignal.compare_exchange_strong(none, signalNumber)) dieBy(signalNumber);
    if (const int fd = wakeWrite.load(); fd >= 0) {
        const char byte = 'x';
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    setHandler(SIGALRM, endTookTooLong, SA_NODEFER);
    alarm(ORDERLY_END_SECONDS);
    errno = savedErrno;
}

}  // namespace

void installKeyLineSignalHandlers() {
    const auto unhandled = [](int signalNumber) {
        struct sigaction current {};
        return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
               (current.sa_flags & SA_SIGINFO) == 0;
    };
    for (int signalNumber : END_SIGNALS) {
        if (unhandled(signalNumber))
            setHandler(signalNumber, keyUpAndDie, SA_RESETHAND | SA_NODEFER);
    }
    if (unhandled(SIGTSTP)) setHandler(SIGTSTP, keyUpAndStop, 0);
    if (unhandled(SIGCONT)) setHandler(SIGCONT, holdAfterStop, SA_RESTART);
}

void setSignalStopStep(void (*step)()) {
    signalStopStep.store(step);
}

void endRunsInOrderOnSignals() {
    installKeyLineSignalHandlers();
    if (wakeWrite.load() < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead.store(ends[0]);
            wakeWrite.store(ends[1]);
        }
    }
    for (int signalNumber : END_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if (current.sa_handler != keyUpAndDie) continue;  // ignored, or a front end's own
        setHandler(signalNumber, keyUpAndAskForTheEnd, SA_NODEFER);
    }
}

ExtendedOrderlyEnd::ExtendedOrderlyEnd(unsigned seconds) {
    if (askedSignal.load() != 0) alarm(ORDERLY_END_SECONDS + seconds);
}

ExtendedOrderlyEnd::~ExtendedOrderlyEnd() {
    if (askedSignal.load() != 0) alarm(ORDERLY_END_SECONDS);
}

int endSignal() {
    return askedSignal.load();
}

int endSignalWakeFd() {
    return wakeRead.load();
}

void endBySignalIfAsked() {
    if (const int signalNumber = askedSignal.load(); signalNumber != 0) dieBy(signalNumber);
}

}  // namespace trelvik
