// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What shows the PC to a person (window, terminal) or to a test (headless). Every method has a
// do-nothing default, so a front end implements only what its device has.

#include <time.h>

#include <cstdint>
#include <memory>
#include <string>

namespace trelvik {

class Pc;
class Screen;

class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    virtual std::string name() const = 0;
    // Called at every platform call: move device input into the keyboard and mouse queues.
    // Must return quickly; never called inside a keyed element.
    virtual void pump(Pc&) {}
    // The program polled for input and found none. Headless: takes the next script step.
    virtual void idle(Pc&) {}
    // Real clock, after idle(): sleeps until input may have come (the front end's own
    // descriptors) or timeoutMicros have passed, whichever is first. A front end without
    // descriptors to wait on (a script's) keeps to short passes.
    virtual void waitForInput(std::int64_t timeoutMicros) {
        constexpr std::int64_t SCRIPT_PASS_MICROS = 20000;
        if (timeoutMicros > SCRIPT_PASS_MICROS) timeoutMicros = SCRIPT_PASS_MICROS;
        const timespec pause{static_cast<time_t>(timeoutMicros / 1000000),
                             static_cast<long>(timeoutMicros % 1000000) * 1000};
        nanosleep(&pause, nullptr);
    }
    // The screen may have changed; a front end presents it when due (at most 60 per second).
    virtual void present(const Screen&) {}
    // Speaker: a square wave at frequencyHz until soundOff(); 32000 Hz is silence.
    virtual void soundOn(double) {}
    virtual void soundOff() {}
    // Around an external program that needs the terminal.
    virtual void suspend() {}
    virtual void resume() {}
    // Whether the 640x350 16-colour mode can be shown.
    virtual bool graphicsAvailable() const { return true; }
    // Whether the graphics are shown reduced to blocks (the terminal): single points, such as
    // a star field, would stand among the text as blocks.
    virtual bool picturesInBlocks() const { return false; }
    // The program is ending (any reason).
    virtual void finish(const Screen&) {}
    // After finish(): whether output the run was asked for (snapshots) could not be written.
    virtual bool outputFailed() const { return false; }
};

}  // namespace trelvik
