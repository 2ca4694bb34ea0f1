// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The transceiver under rig control: PTT for own transmissions and what it is tuned to.
// Contract: no call waits on the rig's I/O, except setPtt(true), which waits a bounded time for
// the rig to confirm (it comes before the first edge of a transmission, never inside the
// keyer's chain); a rig that does not answer is reported through problem() and the program
// goes on without it.

#include <string>

namespace trelvik {

struct RigReading {
    double frequencyHz = 0.0;  // 0 when not known
    std::string mode;          // Hamlib's name of the mode ("CW", "USB"); "" when not known
};

class Rig {
  public:
    virtual ~Rig() = default;
    // PTT on or off; does nothing when PTT does not go through this rig.
    virtual void setPtt(bool on) = 0;
    // What was last asked.
    virtual bool pttAsked() const = 0;
    // The last frequency and mode the rig told; nothing while it does not answer.
    virtual RigReading reading() const = 0;
    // Why the rig does not answer ("" while it does, or before it was first asked).
    virtual std::string problem() const { return {}; }
    // PTT is not asked, yet the rig has not confirmed it off since a command to it failed: the
    // transmitter may still be on.
    virtual bool pttOffUnconfirmed() const { return false; }
    // At the program's end: PTT off, waiting a bounded time for the rig to confirm it. True
    // when it did, or when nothing this program sent can have put PTT on.
    virtual bool endPtt() {
        setPtt(false);
        return true;
    }
};

// No rig control (no --rig): PTT is left to the key line, nothing is known.
class NoRig : public Rig {
  public:
    void setPtt(bool on) override { asked_ = on; }
    bool pttAsked() const override { return asked_; }
    RigReading reading() const override { return {}; }

  private:
    bool asked_ = false;
};

// The link to one rig, used from the rig's own thread only. Each call returns "" or why it
// failed, and blocks at most the link's own timeout.
class RigLink {
  public:
    virtual ~RigLink() = default;
    virtual std::string open() = 0;
    virtual std::string setPtt(bool on) = 0;
    virtual std::string read(RigReading& reading) = 0;
    virtual void close() = 0;
};

}  // namespace trelvik
