// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_speed_test.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/keying/keying_line.h"

namespace trelvik {

namespace {

// Times counted empty loops on the clock and turns the result into a speed index.
// measureSpeedIndex runs patterns of CountedLoops bursts with line writes between them, and
// repeats the run with ten times as many patterns until it lasts long enough for a clock that
// shows whole seconds. On a simulated clock the loops move the clock on instead of using up real
// time, so the same arithmetic serves both cases.
constexpr long SECONDS_PER_DAY = 86400;
constexpr int RTS_ON = 2;
constexpr int LINE_OFF = 0;

// The counted empty loops, with single-precision counters as the keyer's busy loops have.
class CountedLoops {
  public:
    CountedLoops(Clock& clock, const SpeedTestMachine& machine)
        : clock_(clock), simulated_(clock.simulated()), passMicros_(machine.simulatedPassMicros) {}

    void count(float steps) {
        if (simulated_) {
            // The count starts at 1 and includes steps, so 390 gives 390 passes here and in the
            // real loop below. Such small whole numbers are exact in a float.
            for (float i = 1.0f; i <= steps; i += 1.0f) passOnClock();
        } else {
            // volatile keeps the empty loop from being optimised away.
            volatile float i = 1.0f;
            while (i <= steps) {
                i = i + 1.0f;
            }
        }
    }

  private:
    // Each pass moves the simulated clock on; whole microseconds are carried forward.
    void passOnClock() {
        owedMicros_ += passMicros_;
        // With the default 26.37 microseconds a pass, the first two passes wait 26 each and the
        // third 27, because the carried fractions have then passed a whole microsecond. Dropping
        // them would make the simulated machine too fast.
        if (owedMicros_ >= 1.0) {
            const double whole = std::floor(owedMicros_);
            clock_.waitMicros(static_cast<std::int64_t>(whole));
            owedMicros_ -= whole;
        }
    }

    Clock& clock_;
    bool simulated_ = false;
    double passMicros_ = 0.0;
    double owedMicros_ = 0.0;
};

void showStars(SetupConsole& console, float n) {
    // Comparing floats for equality works because n is 5 multiplied by tens, which is exact at
    // these sizes. Beyond 5000 nothing is printed and the four stars stay.
    const char* stars = n == 5.0f      ? "*"
                        : n == 50.0f   ? "**"
                        : n == 500.0f  ? "***"
                        : n == 5000.0f ? "****"
                                       : nullptr;
    if (stars == nullptr) return;
    console.setColour(12, console.pc().screen.background());
    console.printAt(19, 20, stars);
}

}  // namespace

long secondsSinceMidnight(std::string_view timeString) {
    auto field = [&](std::size_t at) {
        // A field that the text is too short for counts as 0, so "12:3" gives 43200. A full
        // "01:02:03" gives 3600 + 120 + 3 = 3723.
        if (timeString.size() < at + 2) return 0L;
        return static_cast<long>((timeString[at] - '0') * 10 + (timeString[at + 1] - '0'));
    };
    return field(0) * 3600 + field(3) * 60 + field(6);
}

float elapsedSeconds(long startSeconds, long endSeconds) {
    long elapsed = endSeconds - startSeconds;
    // From 86398 to 3 the difference is -86395, and the added day makes it 5. At most one midnight
    // can be allowed for.
    if (endSeconds < startSeconds) elapsed += SECONDS_PER_DAY;
    return static_cast<float>(elapsed);
}

float speedIndexFor(float n, float elapsed) {
    // 500 patterns in 12 seconds give 500 / 6600 * 396 = 30. The elapsed time must not be 0, which
    // the caller's five-second limit ensures.
    return n / (elapsed * 550.0f) * 396.0f;
}

float measureSpeedIndex(SetupConsole& console, const SpeedTestMachine& machine) {
    Pc& pc = console.pc();
    KeyingLine& line = pc.keyingLine(COM2_ADDRESS);
    // Without a usable COM2 the loops run just the same, without its writes.
    KeyingLine* com2 = line.failure().empty() ? &line : nullptr;
    auto writeCom2 = [com2](int value) {
        if (com2 != nullptr) com2->write(value);
    };
    CountedLoops loops(pc.clock, machine);

    float n = 5.0f;
    showStars(console, n);
    while (true) {
        const long start = secondsSinceMidnight(console.timeString());
        for (float pattern = 0.0f; pattern <= n; pattern += 1.0f) {
            writeCom2(RTS_ON);
            loops.count(390.0f);
            writeCom2(LINE_OFF);
            loops.count(390.0f);
            writeCom2(RTS_ON);
            loops.count(130.0f);
            writeCom2(LINE_OFF);
            loops.count(390.0f);
        }
        const long end = secondsSinceMidnight(console.timeString());
        const float elapsed = elapsedSeconds(start, end);
        // The default simulated machine needs about 34.3 ms a pattern: 51 patterns take under 2
        // seconds, so n goes on to 500, where 501 patterns take about 17.2 seconds and the index
        // comes out near 21.
        if (elapsed >= 5.0f) return speedIndexFor(n, elapsed);
        n *= 10.0f;
        showStars(console, n);
    }
}

}  // namespace trelvik
