#pragma once
// The transmitter is never left keyed when the process is stopped by a signal.

namespace trelvik {

// SIGINT, SIGTERM and SIGHUP force every open keying line up and then end the process by the
// signal's default action. Installed only where the signal still has its default action, so
// a front end's own handler is kept. Safe to call more than once.
void installKeyLineSignalHandlers();

// A further step the handlers take after the lines are up, before the process ends: PTT off
// through the rig. It must be async-signal-safe and bounded in time. nullptr for none.
void setSignalStopStep(void (*step)());

}  // namespace trelvik
