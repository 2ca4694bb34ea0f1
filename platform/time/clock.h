// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PC clock on UT: time and date strings, the seconds-since-midnight timer, waits and
// setting the time of day. The real clock is the system's UTC plus an in-program offset; the
// simulated clock moves only when the program waits or a script lets time pass; the shifted
// clock is the real clock started at another time of day.

#include <cstdint>
#include <memory>
#include <string>

namespace trelvik {

inline constexpr std::int64_t MICROS_PER_SECOND = 1000000;
inline constexpr std::int64_t MICROS_PER_DAY = 86400 * MICROS_PER_SECOND;

class Clock {
  public:
    virtual ~Clock() = default;

    // Microseconds since 1970-01-01 00:00:00 UT, offset included.
    virtual std::int64_t utcMicros() = 0;
    // A steady count of microseconds for timing edges; never jumps when the time is set.
    virtual std::int64_t steadyMicros() = 0;
    // Waits until steadyMicros() >= target. Real clock: sleeps to shortly before and spins.
    virtual void waitUntilSteady(std::int64_t targetMicros) = 0;
    // Sleeps until steadyMicros() >= target without spinning (it may wake late).
    virtual void sleepUntilSteady(std::int64_t targetMicros) { waitUntilSteady(targetMicros); }
    void waitMicros(std::int64_t micros) { waitUntilSteady(steadyMicros() + micros); }

    // Sets the time of day (and date) of this clock: the system clock when the process may set
    // it, else an in-program offset. Returns false when neither could be done.
    virtual bool setUtcMicros(std::int64_t micros) = 0;

    // An input poll found nothing: the real clock sleeps up to 1 ms; the simulated clock
    // advances 1 ms while the front end lets time pass (see letTimePass).
    virtual void idle() = 0;
    virtual bool simulated() const = 0;

    // "HH:MM:SS", "MM-DD-YYYY", seconds since midnight (with hundredths), as on the PC.
    std::string timeString();
    std::string dateString();
    float timer();
    void setTimeOfDay(int hours, int minutes, int seconds);
    void setDate(int year, int month, int day);
};

class SimulatedClock : public Clock {
  public:
    explicit SimulatedClock(std::int64_t startUtcMicros)
        : now_(startUtcMicros), start_(startUtcMicros) {}
    std::int64_t utcMicros() override { return now_; }
    std::int64_t steadyMicros() override { return now_ - start_ + steadyBase_; }
    void waitUntilSteady(std::int64_t targetMicros) override;
    bool setUtcMicros(std::int64_t micros) override;
    void idle() override;
    bool simulated() const override { return true; }

    void advance(std::int64_t micros) { now_ += micros; }
    // While true, idle() advances the clock by 1 ms (a script's wait or until is pending).
    void letTimePass(bool on) { passing_ = on; }
    bool timePassing() const { return passing_; }
    std::int64_t startUtcMicros() const { return start_; }

  private:
    std::int64_t now_;
    std::int64_t start_;
    std::int64_t steadyBase_ = 0;
    bool passing_ = false;
};

class RealClock : public Clock {
  public:
    RealClock();  // sets the thread's timer slack to its minimum
    std::int64_t utcMicros() override;
    std::int64_t steadyMicros() override;
    void waitUntilSteady(std::int64_t targetMicros) override;
    void sleepUntilSteady(std::int64_t targetMicros) override;
    bool setUtcMicros(std::int64_t micros) override;
    void idle() override;
    bool simulated() const override { return false; }

  protected:
    std::int64_t offsetMicros_ = 0;
};

// The real clock's rate from a given start (--clock with a window or a terminal): timing,
// keying and recordings as on the real clock, only shifted. Setting the time moves this clock
// alone: the system's clock is not the one the operator chose to run on.
class ShiftedClock : public RealClock {
  public:
    explicit ShiftedClock(std::int64_t startUtcMicros);
    bool setUtcMicros(std::int64_t micros) override;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (UT) to microseconds since the epoch; false when malformed.
bool parseClockStart(const std::string& text, std::int64_t& utcMicros);

}  // namespace trelvik
