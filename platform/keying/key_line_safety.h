// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The transmitter is never left keyed when the process is stopped by a signal.

namespace trelvik {

// SIGINT, SIGTERM and SIGHUP force every open keying line up and then end the process by the
// signal's default action. SIGTSTP forces them up and takes PTT off, then stops the process;
// from SIGCONT on (after it, or after a SIGSTOP) they stay up and PTT off until the next
// transmission begins (releaseKeyingLinesAfterStop). Installed only where the signal still
// has its default action, so a front end's own handler is kept. Safe to call more than once.
void installKeyLineSignalHandlers();

// A further step the handlers take after the lines are up, before the process ends or stops:
// PTT off through the rig. It must be async-signal-safe and bounded in time. nullptr for none.
void setSignalStopStep(void (*step)());

// From now on the first of those signals still lifts the key and takes PTT off at once, holds
// the lines up from then on, and leaves the end to the program: it sees endSignal() and ends
// the run in order (its log lines written). A second signal, or no end within
// ORDERLY_END_SECONDS, ends the process at once as before.
inline constexpr unsigned ORDERLY_END_SECONDS = 2;
void endRunsInOrderOnSignals();

// While one lives, an end asked by a signal has that many seconds more before it is cut short
// (a bounded wait for the rig to confirm PTT off); after it, ORDERLY_END_SECONDS again.
class ExtendedOrderlyEnd {
  public:
    explicit ExtendedOrderlyEnd(unsigned seconds);
    ~ExtendedOrderlyEnd();
    ExtendedOrderlyEnd(const ExtendedOrderlyEnd&) = delete;
    ExtendedOrderlyEnd& operator=(const ExtendedOrderlyEnd&) = delete;
};

// The signal that asked for the end; 0 while none has.
int endSignal();

// Readable once a signal has asked for the end, for a front end that waits on descriptors;
// -1 before endRunsInOrderOnSignals().
int endSignalWakeFd();

// After the orderly end: the process ends by the signal that asked for it, so its parent
// sees that signal. Returns only when no signal asked.
void endBySignalIfAsked();

}  // namespace trelvik
