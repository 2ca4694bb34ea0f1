// SPDX-License-Identifier: GPL-3.0-or-later
// Audio-tone keying on the real clock: a fixed message keyed for a while at 1000, 6000 and 9999
// LPM through the audio keying line, its stream played by a thread that takes 256 samples at a
// time as a sound device does; each tone edge's place on the stream compared with the ideal
// timeline (the first edge's place plus the sum of the durations), in samples.
// TRELVIK_BENCH_SECONDS sets how long each speed keys (10 s).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
#include "platform/keying/audio_keying_line.h"
#include "platform/pc/front_end.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "station/station_parameters.h"
#include "testing/audio_placement_probe.h"

namespace trelvik {
namespace {

constexpr int SPEEDS[] = {1000, 6000, 9999};
constexpr int DEVICE_SAMPLES = 256;

double benchSeconds() {
    return bench_support::benchSeconds(10.0);
}

// A sound device's pull: every buffer's worth of time, the next buffer from the line.
class PlayingThread : public AudioOutput {
  public:
    explicit PlayingThread(AudioKeyingLine& line) : line_(line) {
        thread_ = std::thread([this] { play(); });
    }
    ~PlayingThread() override {
        stop_.store(true);
        thread_.join();
    }
    PlayingThread(const PlayingThread&) = delete;
    PlayingThread& operator=(const PlayingThread&) = delete;
    int deviceBufferSamples() const override { return DEVICE_SAMPLES; }

  private:
    void play() {
        std::vector<std::int16_t> buffer(DEVICE_SAMPLES);
        const auto period =
            std::chrono::microseconds(DEVICE_SAMPLES * 1000000LL / line_.shape().sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            line_.renderStream(buffer.data(), DEVICE_SAMPLES, line_.steadyNow());
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    AudioKeyingLine& line_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void audioLine(benchmark::State& state) {
    const int lpm = static_cast<int>(state.range(0));
    prepareForPreciseKeying();
    RealClock clock;
    bench_support::QuietFrontEnd frontEnd;
    Pc pc(clock, frontEnd);
    ToneShape shape;
    shape.toneHz = 2000.0;
    auto audio = std::make_unique<AudioKeyingLine>(clock, shape);
    audio->attach(std::make_unique<PlayingThread>(*audio));
    auto probe = std::make_unique<test::AudioPlacementProbe>(std::move(audio));
    test::AudioPlacementProbe* line = probe.get();
    pc.setKeyingLine(COM1_ADDRESS, std::move(probe));
    bench_support::KeyerAtSpeed rig(pc, lpm);

    const auto expected = static_cast<std::size_t>(benchSeconds() * lpm * 2.0);
    line->placed.reserve(expected);
    std::vector<std::int64_t> ideal;
    ideal.reserve(expected);
    std::int64_t at = 0;
    for (auto _ : state) {
        bench_support::keyMessageForAWhile(clock, benchSeconds(), rig, at, ideal);
        clock.waitMicros(2 * AudioKeyingLine::DEFAULT_LEAD_MICROS);  // the last edges play
    }
    if (!line->failure().empty()) {
        state.SkipWithError(line->failure().c_str());
        return;
    }
    const std::size_t n = std::min(line->placed.size(), ideal.size());
    std::vector<double> errors;
    for (std::size_t i = 0; i < n; ++i) {
        const double wanted = line->placed.front() + ideal[i] * shape.sampleRate / 1e6;
        errors.push_back(std::abs(line->placed[i] - wanted));
    }
    std::sort(errors.begin(), errors.end());
    if (!errors.empty()) {
        state.counters["median_samples"] = errors[n / 2];
        state.counters["p99_samples"] = errors[std::min(n - 1, n * 99 / 100)];
        state.counters["max_samples"] = errors.back();
        const auto within = std::upper_bound(errors.begin(), errors.end(), 1.0) - errors.begin();
        state.counters["within_1_sample_pct"] = 100.0 * static_cast<double>(within) / n;
    }
    state.counters["edges"] = static_cast<double>(n);
    state.counters["chains_rebased"] = static_cast<double>(rig.keyer->rebases());
    const AudioLatency latency = line->audio().latency();
    state.counters["lead_us"] = static_cast<double>(latency.leadMicros);
    state.counters["latency_min_us"] = static_cast<double>(latency.measuredMinMicros);
    state.counters["latency_max_us"] = static_cast<double>(latency.measuredMaxMicros);
    state.counters["late_edges"] = static_cast<double>(latency.lateEdges);
}

void speeds(benchmark::internal::Benchmark* b) {
    for (int lpm : SPEEDS) b->Arg(lpm);
    b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(audioLine)->Apply(speeds);

}  // namespace
}  // namespace trelvik

BENCHMARK_MAIN();
