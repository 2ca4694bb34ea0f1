// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the prediction engine: one day table (48 evaluations), one present-moment
// evaluation, and a year of tables, each reported per evaluation. A data error (the data
// folder missing or a file damaged) fails the run: a time on data that was not read is none.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"
#include "propagation/calendar.h"
#include "propagation/prediction_table.h"
#include "station/locator_coordinates.h"
#include "station/setup_par_file.h"

namespace trelvik {
namespace {

// The first data error of a benchmark; the program would stop on it.
class DataErrors : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override {
        if (first == 0) first = errorNumber;
    }
    int first = 0;
};

// The repository's data folder, found from this source file.
std::filesystem::path dataDirectory() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

bool anyDataError = false;

// Ends the benchmark with the error, if there was one: true then.
bool failedOnData(benchmark::State& bench, const DataErrors& errors) {
    if (errors.first == 0) return false;
    anyDataError = true;
    const std::string why = "error " + std::to_string(errors.first) + " reading the data in " +
                            dataDirectory().string();
    bench.SkipWithError(why.c_str());
    return true;
}

// The coordinates are filled in from the locator before computeDerivedValues runs on the same
// structure.
StationParameters station() {
    StationParameters s;
    s.myLocator = "JO20MM";
    locatorToCoordinates(s.myLocator, s.longitudeDeg, s.latitudeDeg);
    computeDerivedValues(s);
    return s;
}

PropagationState freshState() {
    PropagationState state;
    state.tables.dataDirectory = dataDirectory();
    state.path.partnerLocator = "KP20ME";
    state.time.predictionYear = 2024;
    state.time.predictionMonth = 8;
    state.time.predictionDay = 12;
    return state;
}

void BM_BuildPredictionTable(benchmark::State& bench) {
    const StationParameters s = station();
    PropagationState state = freshState();
    SimulatedClock clock(0);
    DataErrors errors;
    for (auto _ : bench) {
        resetDaySummary(state.day);
        buildPredictionTable(state, s, clock, errors);
        if (failedOnData(bench, errors)) return;
        benchmark::DoNotOptimize(state.day);
    }
    bench.counters["per_evaluation"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * HALF_HOURS_PER_DAY,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildPredictionTable);

void BM_EvaluateNow(benchmark::State& bench) {
    const StationParameters s = station();
    PropagationState state = freshState();
    std::int64_t micros = 0;
    parseClockStart("2024-12-14T03:00:00", micros);
    SimulatedClock clock(micros);
    DataErrors errors;
    for (auto _ : bench) {
        evaluateNow(state, s, clock, errors);
        if (failedOnData(bench, errors)) return;
        benchmark::DoNotOptimize(state.now);
    }
    bench.counters["per_evaluation"] =
        benchmark::Counter(static_cast<double>(bench.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateNow);

void BM_YearOfTables(benchmark::State& bench) {
    const StationParameters s = station();
    PropagationState state = freshState();
    SimulatedClock clock(0);
    DataErrors errors;
    std::int64_t evaluations = 0;
    for (auto _ : bench) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysInMonth(2023, month); ++day) {
                state.time.predictionYear = 2023;
                state.time.predictionMonth = static_cast<std::int16_t>(month);
                state.time.predictionDay = static_cast<float>(day);
                resetDaySummary(state.day);
                buildPredictionTable(state, s, clock, errors);
                if (failedOnData(bench, errors)) return;
                evaluations += HALF_HOURS_PER_DAY;
            }
        }
        benchmark::DoNotOptimize(state.day);
    }
    bench.counters["per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YearOfTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trelvik

// A data error makes the exit status 1, after the report.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return trelvik::anyDataError ? 1 : 0;
}
