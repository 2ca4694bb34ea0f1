// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A keying port wired back to itself for the keying self-test: one output line (DTR or RTS)
// is switched, one input line (DSR, CTS or DCD) is watched, and every change of the input is
// kept with the steady time it was seen.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace trelvik {

class SimulatedClock;

struct LineChange {
    std::int64_t steadyMicros = 0;
    bool on = false;
};

class LoopbackPort {
  public:
    virtual ~LoopbackPort() = default;
    // Sets the output line on or off (every other output line off) in one call; false when the
    // port failed.
    virtual bool setOutput(bool on) = 0;
    // The input's changes seen since the last call, oldest first.
    virtual std::vector<LineChange> takeChanges() = 0;
    // Why the input cannot be watched ("" while it can).
    virtual std::string watchProblem() const { return {}; }
    virtual std::string outputName() const = 0;
    virtual std::string inputName() const = 0;
};

// Modem line names as the self-test's options give them: "dtr", "rts", "dsr", "cts", "dcd";
// 0 for any other.
int modemLineBit(const std::string& name);
std::string modemLineName(int bit);

// A real serial port: the output through TIOCMSET (both output lines low when it opens, in the
// same call, so no adapter sees one line before the other), the input through TIOCMIWAIT on a
// watcher thread that stamps each change as it wakes.
class SerialLoopbackPort : public LoopbackPort {
  public:
    // Throws std::runtime_error naming the device when it cannot be opened.
    SerialLoopbackPort(const std::string& device, int outputBit, int inputBit);
    ~SerialLoopbackPort() override;
    SerialLoopbackPort(const SerialLoopbackPort&) = delete;
    SerialLoopbackPort& operator=(const SerialLoopbackPort&) = delete;

    bool setOutput(bool on) override;
    std::vector<LineChange> takeChanges() override;
    std::string watchProblem() const override;
    std::string outputName() const override { return modemLineName(outputBit_); }
    std::string inputName() const override { return modemLineName(inputBit_); }
    int descriptor() const { return fd_; }

  private:
    void watch();
    int fd_ = -1;
    int outputBit_ = 0;
    int inputBit_ = 0;
    std::string device_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> watcherDone_{false};
    mutable std::mutex mutex_;
    std::vector<LineChange> changes_;
    std::string watchProblem_;
    std::thread watcher_;
};

// The port model for tests: the input follows the output after a set delay with a normally
// distributed jitter (never before the output changed, never out of order).
class SimulatedLoopbackPort : public LoopbackPort {
  public:
    SimulatedLoopbackPort(SimulatedClock& clock, std::int64_t delayMicros,
                          std::int64_t jitterMicros, bool wired = true, unsigned seed = 1);
    bool setOutput(bool on) override;
    std::vector<LineChange> takeChanges() override;
    std::string outputName() const override { return "DTR"; }
    std::string inputName() const override { return "DSR"; }

  private:
    SimulatedClock& clock_;
    std::int64_t delayMicros_ = 0;
    std::int64_t jitterMicros_ = 0;
    bool wired_ = true;
    bool output_ = false;
    std::mt19937 random_;
    std::vector<LineChange> pending_;
};

}  // namespace trelvik
