#include "platform/key_line_safety.h"

#include <signal.h>

#include "platform/keying_line.h"

namespace trelvik {

namespace {

void keyUpAndDie(int signalNumber) {
    forceAllKeyingLinesUp();
    // SA_RESETHAND has restored the default action; SA_NODEFER lets it act at once.
    raise(signalNumber);
}

}  // namespace

void installKeyLineSignalHandlers() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction action {};
        action.sa_handler = keyUpAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace trelvik
