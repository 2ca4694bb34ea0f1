// Keying precision on the real clock: a fixed message keyed for a while at 300 to 9999 LPM, on
// the recording line and on a real serial port where one opens, each edge compared with the
// ideal timeline (start of the chain plus the sum of the durations); and, as a baseline, a naive
// keyer that chains relative sleeps. TRELVIK_BENCH_SECONDS shortens the runs (30 s each).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/keying_bench_support.h"
#include "keyer/keying_priority.h"
#include "keyer/keying_timing.h"
#include "keyer/morse_keyer.h"
#include "keyer/morse_table.h"
#include "platform/keying/keying_line.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"

namespace trelvik {
namespace {

using bench_support::idealEdges;
using bench_support::MESSAGE;

constexpr int SPEEDS[] = {300, 1000, 3000, 6000, 9999};

double benchSeconds() {
    return bench_support::benchSeconds(30.0);
}

// Records the moment each change is written to the inner line, and how long the write took
// (on a serial port, the TIOCMSET call).
class TimedLine : public KeyingLine {
  public:
    // Takes over the inner line; the clock is only referenced, so it has to outlive this object.
    TimedLine(Clock& clock, std::unique_ptr<KeyingLine> inner)
        : clock_(clock), inner_(std::move(inner)) {}
    void write(int value) override {
        // The stamp is taken before the inner write, so an edge counts from when the change was
        // issued and a slow port shows up in writeMicros instead of in the edge's time.
        const std::int64_t issued = clock_.steadyMicros();
        inner_->write(value);
        // A repeated value still reaches the inner line but makes no edge. With last_ starting at
        // 0, a first write of 0 is not recorded either, which matters because compare() pairs
        // edges by index alone.
        if (value != last_) {
            edges.push_back({issued, value});
            writeMicros.push_back(static_cast<double>(clock_.steadyMicros() - issued));
        }
        last_ = value;
    }
    int lastValue() const override { return last_; }
    std::string failure() const override { return inner_->failure(); }
    // Grows in step with writeMicros: the same index is the same change.
    std::vector<KeyingEdge> edges;
    std::vector<double> writeMicros;

  private:
    Clock& clock_;
    std::unique_ptr<KeyingLine> inner_;
    int last_ = 0;
};

// All times are in microseconds. The median, p99 and maximum are of magnitudes; the drift keeps
// its sign, positive when the last edge came late. Everything stays 0 with fewer than two edges to
// compare.
struct EdgeErrors {
    double medianMicros = 0.0;
    double p99Micros = 0.0;
    double maxMicros = 0.0;
    double driftMicros = 0.0;
    std::size_t edges = 0;
};

// Pairs the edges by index and measures both lists from the first actual edge, so a constant start
// delay drops out. Actual edges at 1000 and 21050 against ideal 0 and 20000 give errors of 0 and
// 50, hence a drift of 50.
EdgeErrors compare(const std::vector<KeyingEdge>& actual, const std::vector<std::int64_t>& ideal) {
    EdgeErrors result;
    const std::size_t n = std::min(actual.size(), ideal.size());
    if (n < 2) return result;
    std::vector<double> errors;
    errors.reserve(n);
    const std::int64_t origin = actual.front().micros;
    for (std::size_t i = 0; i < n; ++i) {
        errors.push_back(static_cast<double>(actual[i].micros - origin - ideal[i]));
    }
    // Read before the magnitudes are sorted, while the last entry is still the last edge in time.
    result.driftMicros = errors[n - 1];
    std::vector<double> magnitude;
    for (double e : errors) magnitude.push_back(e < 0 ? -e : e);
    std::sort(magnitude.begin(), magnitude.end());
    result.medianMicros = magnitude[n / 2];
    // Integer arithmetic picks the rank: 1000 edges give index 990, 50 edges give index 49, the
    // largest.
    result.p99Micros = magnitude[std::min(n - 1, n * 99 / 100)];
    result.maxMicros = magnitude.back();
    result.edges = n;
    return result;
}

void report(benchmark::State& state, const EdgeErrors& e) {
    state.counters["median_us"] = e.medianMicros;
    state.counters["p99_us"] = e.p99Micros;
    state.counters["max_us"] = e.maxMicros;
    state.counters["drift_us"] = e.driftMicros;
    state.counters["edges"] = static_cast<double>(e.edges);
}

void keyForAWhile(benchmark::State& state, int lpm, std::unique_ptr<KeyingLine> inner) {
    prepareForPreciseKeying();
    RealClock clock;
    bench_support::QuietFrontEnd frontEnd;
    Pc pc(clock, frontEnd);
    auto timed = std::make_unique<TimedLine>(clock, std::move(inner));
    // Kept because ownership moves to pc on the next line; the results are read through this
    // pointer, so pc has to keep the line until the end of the function.
    TimedLine* line = timed.get();
    pc.setKeyingLine(COM1_ADDRESS, std::move(timed));
    bench_support::KeyerAtSpeed rig(pc, lpm);

    // Room for every edge beforehand: no allocation (and no page locking) while keying.
    const auto expected = static_cast<std::size_t>(benchSeconds() * lpm * 2.0);
    line->edges.reserve(expected);
    line->writeMicros.reserve(expected);
    std::vector<std::int64_t> ideal;
    ideal.reserve(expected);
    // The timeline position and the ideal list live outside the loop, so successive messages
    // continue one chain instead of each starting at 0.
    std::int64_t at = 0;
    for (auto _ : state) {
        bench_support::keyMessageForAWhile(clock, benchSeconds(), rig, at, ideal);
    }
    // Checked once keying is over; a failed line reports its error and no timing counters.
    if (!line->failure().empty()) {
        state.SkipWithError(line->failure().c_str());
        return;
    }
    report(state, compare(line->edges, ideal));
    state.counters["rebases"] = static_cast<double>(rig.keyer->rebases());
    // Sorted as a copy, leaving the line's own list in edge order.
    std::vector<double> writes = line->writeMicros;
    std::sort(writes.begin(), writes.end());
    if (!writes.empty()) {
        state.counters["write_p99_us"] =
            writes[std::min(writes.size() - 1, writes.size() * 99 / 100)];
        state.counters["write_max_us"] = writes.back();
    }
}

void recordingLine(benchmark::State& state) {
    keyForAWhile(state, static_cast<int>(state.range(0)), std::make_unique<NullKeyingLine>());
}

void serialLine(benchmark::State& state) {
    std::unique_ptr<KeyingLine> port;
    try {
        port = std::make_unique<SerialKeyingLine>("/dev/ttyS0");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        // The state is already marked as skipped, so this loop runs zero times.
        for (auto _ : state) {
        }
        return;
    }
    keyForAWhile(state, static_cast<int>(state.range(0)), std::move(port));
}

// The baseline: every element and gap a relative sleep after the previous write.
void naiveRelativeSleeps(benchmark::State& state) {
    const int lpm = static_cast<int>(state.range(0));
    RealClock clock;
    KeyingTiming timing;
    computeKeyingTiming(timing, lpm, 120, 21.0f);
    const auto expected = static_cast<std::size_t>(benchSeconds() * lpm * 2.0);
    std::vector<KeyingEdge> edges;
    edges.reserve(expected);
    std::vector<std::int64_t> ideal;
    ideal.reserve(expected);
    std::int64_t at = 0;
    const auto sleep = [](std::int64_t micros) {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    };
    for (auto _ : state) {
        const std::int64_t end =
            clock.steadyMicros() + static_cast<std::int64_t>(benchSeconds() * 1e6);
        // The time is tested only between messages, so the last one is finished past the end and
        // both lists grow by whole messages.
        while (clock.steadyMicros() < end) {
            for (char c : MESSAGE) {
                // The letter before has already left three dots of silence, one after its last
                // element and two after the letter; a space makes it four.
                if (c == ' ') {
                    sleep(timing.msDotMicros);
                    continue;
                }
                // The index is used unchecked, so apart from spaces the message may hold only
                // characters that the Morse table has.
                const int index = morseIndexOf(c);
                for (char symbol : MORSE_TABLE[static_cast<std::size_t>(index)].code) {
                    // Stamped when the previous sleep returns, so each oversleep shifts all later
                    // edges: 60 us too long per sleep is 6 ms after 100 sleeps. That accumulation
                    // is what drift_us shows here.
                    edges.push_back({clock.steadyMicros(), 3});
                    sleep(symbol == '.' ? timing.msDotMicros : timing.msDashMicros);
                    edges.push_back({clock.steadyMicros(), 0});
                    sleep(timing.msDotMicros);
                }
                sleep(2 * static_cast<std::int64_t>(timing.msDotMicros));
            }
            idealEdges(MESSAGE, timing, at, ideal);
        }
    }
    report(state, compare(edges, ideal));
}

void speeds(benchmark::internal::Benchmark* b) {
    for (int lpm : SPEEDS) b->Arg(lpm);
    // One iteration is enough, as the benchmark functions key for the whole set time themselves.
    // Real time is used because a thread that mostly sleeps has little CPU time to report.
    b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(recordingLine)->Apply(speeds);
BENCHMARK(serialLine)->Apply(speeds);
BENCHMARK(naiveRelativeSleeps)->Apply(speeds);

}  // namespace
}  // namespace trelvik

BENCHMARK_MAIN();
