// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// At most one picture per interval (60 a second) from a front end: a change that comes sooner
// is held back, and the wait for input ends when it is due, so it is drawn then and not only
// after the next input or second. A front end lets go of a held change that shows nothing new
// (the same text printed again), so a loop redrawing the same does not wake it 60 times a
// second.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace trelvik {

class DrawPacing {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration INTERVAL = std::chrono::microseconds(1000000 / 60);

    // A change to show at now: true when it is drawn now (or forced), false when held back.
    bool drawNow(Clock::time_point now, bool force = false) {
        if (!force && drawnAny_ && now - lastDraw_ < INTERVAL) {
            held_ = true;
            return false;
        }
        drawnAny_ = true;
        lastDraw_ = now;
        held_ = false;
        return true;
    }
    // A change held back; letGo() when it turned out to show nothing new.
    bool holding() const { return held_; }
    void letGo() { held_ = false; }
    // The longest wait for input at now: until a held-back change is due.
    std::int64_t waitMicros(std::int64_t timeoutMicros, Clock::time_point now) const {
        if (!held_) return timeoutMicros;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(lastDraw_ + INTERVAL - now);
        return std::clamp<std::int64_t>(left.count() + 1, 0, timeoutMicros);
    }

  private:
    bool drawnAny_ = false;
    bool held_ = false;
    Clock::time_point lastDraw_{};
};

}  // namespace trelvik
