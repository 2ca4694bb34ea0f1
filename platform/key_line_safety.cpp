/*
 * On a terminating signal the handler puts the keying lines up, runs the optional stored step,
 * then raises the same signal again, so the process still ends by it.
 */
#include "platform/key_line_safety.h"

#include <signal.h>

#include <atomic>

#include "platform/keying_line.h"

namespace trelvik {

namespace {

std::atomic<void (*)()> signalStopStep{nullptr};

void keyUpAndDie(int signalNumber) {
    forceAllKeyingLinesUp();
    if (void (*step)() = signalStopStep.load(); step != nullptr) step();
    // SA_RESETHAND has restored the default action; SA_NODEFER lets it act at once.
    raise(signalNumber);
}

}  // namespace

void installKeyLineSignalHandlers() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        // A second call finds keyUpAndDie here instead of SIG_DFL and skips it; an ignored signal
        // (SIG_IGN) stays ignored too.
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction action {};
        action.sa_handler = keyUpAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signalNumber, &action, nullptr);
    }
}

void setSignalStopStep(void (*step)()) {
    signalStopStep.store(step);
}

}  // namespace trelvik
