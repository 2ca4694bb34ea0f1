// SPDX-License-Identifier: GPL-3.0-or-later

#include "keytest/keying_self_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "keytest/loopback_port.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Marks and spaces in dots: every pairing of dot and dash with element, letter and word gaps.
constexpr int PATTERN[] = {1, 1, 3, 1, 1, 3, 3, 3, 1, 7, 3, 1};
// The length must stay even: marks sit at even positions, and repeating an odd-length pattern
// would swap marks and spaces on every second round.
constexpr int PATTERN_LENGTH = static_cast<int>(sizeof PATTERN / sizeof PATTERN[0]);
constexpr std::int64_t SETTLE_MICROS = 50000;
constexpr std::int64_t PROBE_MICROS = 20000;
// Toggling starts from off, so an even count ends with the line off again.
constexpr int PROBE_TOGGLES = 6;

// One write to the output: when it was due, and the clock readings just before and just after the
// call. Lateness and the call's own cost can thus be told apart.
struct Written {
    std::int64_t dueMicros = 0;
    std::int64_t startMicros = 0;
    std::int64_t endMicros = 0;
    bool on = false;
};

// Takes its values by copy because it sorts them. An empty set gives all zeros, which by itself
// looks like a perfect result, so the caller has to check for emptiness separately.
ErrorFigures figuresOf(std::vector<double> values) {
    ErrorFigures figures;
    if (values.empty()) return figures;
    std::sort(values.begin(), values.end());
    const auto at = [&](double fraction) {
        // Nearest rank: the smallest value that covers the wanted fraction. With 59 values the
        // median is index 29 and the 99th percentile index 58, the worst one; the two only
        // separate from 100 values on.
        const auto index = static_cast<std::size_t>(
            std::ceil(fraction * static_cast<double>(values.size())) - 1.0);
        return values[std::min(index, values.size() - 1)];
    };
    figures.medianMicros = at(0.5);
    figures.p99Micros = at(0.99);
    figures.worstMicros = values.back();
    return figures;
}

// The input's changes paired with the writes they follow. When every write shows up, in order,
// the pairs are by count, whatever the delay; otherwise each write takes the first unused change
// of its value from the moment it began until the next write of that value began.
std::vector<const LineChange*> pairChanges(const std::vector<Written>& writes,
                                           const std::vector<LineChange>& changes) {
    // The result has one slot per write, null where no change was found. The pointers reach into
    // the caller's vector, which must outlive them and stay unmodified.
    std::vector<const LineChange*> paired(writes.size(), nullptr);
    bool inOrder = changes.size() == writes.size();
    for (std::size_t i = 0; inOrder && i < writes.size(); ++i) {
        // Equal counts are not enough: a change of the wrong value, or one seen before its write
        // began, shows that something was lost or added.
        inOrder = changes[i].on == writes[i].on && changes[i].steadyMicros >= writes[i].startMicros;
    }
    if (inOrder) {
        for (std::size_t i = 0; i < writes.size(); ++i) paired[i] = &changes[i];
        return paired;
    }
    // Example: writes on at 0, off at 100, on at 200, off at 300, with changes on at 10, on at
    // 210, off at 310. The first off finds nothing before 300 and stays null, while the other
    // three still pair correctly.
    std::size_t next = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Writes alternate, so the next one of the same value is two further on. The last two have
        // no such successor and get no upper bound.
        const std::int64_t until = i + 2 < writes.size() ? writes[i + 2].startMicros : INT64_MAX;
        for (std::size_t j = next; j < changes.size() && changes[j].steadyMicros < until; ++j) {
            if (changes[j].on == writes[i].on && changes[j].steadyMicros >= writes[i].startMicros) {
                paired[i] = &changes[j];
                // Moving past the used change keeps pairs in order and stops a change from serving
                // two writes. When nothing matches, the start stays put, so later writes can still
                // use the changes skipped over.
                next = j + 1;
                break;
            }
        }
    }
    return paired;
}

// Decides whether the input follows the output by toggling it slowly, 20 ms per state, and
// counting the changes that come back.
bool probeLoopback(LoopbackPort& port, Clock& clock) {
    // Drops changes gathered earlier, which would otherwise count as answers to the toggles.
    port.takeChanges();
    bool on = false;
    for (int i = 0; i < PROBE_TOGGLES; ++i) {
        on = !on;
        port.setOutput(on);
        clock.waitMicros(PROBE_MICROS);
    }
    port.setOutput(false);
    clock.waitMicros(PROBE_MICROS);
    // Half the toggles are enough, 3 of 6, so a few lost changes do not make a wired loopback look
    // absent.
    return port.takeChanges().size() >= PROBE_TOGGLES / 2;
}

// Keys the pattern at one speed, then works out all figures after the keying is over, so the
// arithmetic cannot disturb the timing. A failed write sets the flag, which is never cleared here,
// but the run goes on to its end.
SpeedResult measureSpeed(LoopbackPort& port, Clock& clock, const KeytestOptions& options, int lpm,
                         bool observed, bool& failed) {
    SpeedResult result;
    result.lpm = lpm;
    // 200 LPM gives 30000 us; 9999 LPM gives 600 us, rounded down.
    result.dotMicros = 6000000 / lpm;
    const int patternDots = std::accumulate(std::begin(PATTERN), std::end(PATTERN), 0);
    // The pattern is 28 dots long. At 200 LPM a round takes 840000 us, so 2 s hold 2 whole rounds;
    // one more makes 36 elements, and the default minimum raises that to 60. At 9999 LPM it comes
    // to 119 rounds and 1440 elements.
    const auto rounds =
        static_cast<int>(options.keyingMicrosPerSpeed / (patternDots * result.dotMicros));
    // An even count, so the last write leaves the line off.
    const int elements = std::max(options.minimumElements, (rounds + 1) * PATTERN_LENGTH) / 2 * 2;

    port.takeChanges();
    std::vector<Written> writes;
    // Reserved ahead so that no reallocation falls between timed writes.
    writes.reserve(static_cast<std::size_t>(elements) + 1);
    std::int64_t due = clock.steadyMicros() + PROBE_MICROS;
    for (int i = 0; i < elements; ++i) {
        clock.waitUntilSteady(due);
        Written write;
        write.dueMicros = due;
        write.on = i % 2 == 0;
        write.startMicros = clock.steadyMicros();
        // Only the port call stands between the two clock readings, so their difference is the
        // cost of the write.
        if (!port.setOutput(write.on)) failed = true;
        write.endMicros = clock.steadyMicros();
        writes.push_back(write);
        // Counted on from the due time, not from the clock, so one late write does not push back
        // all that follow.
        due += PATTERN[i % PATTERN_LENGTH] * result.dotMicros;
    }
    // Gives the changes of the last writes time to arrive before they are collected.
    clock.waitMicros(SETTLE_MICROS);
    const std::vector<LineChange> changes = port.takeChanges();
    result.elements = elements;

    std::vector<double> elementErrors;
    std::vector<double> writeCalls;
    std::vector<double> delays;
    const std::vector<const LineChange*> paired = pairChanges(writes, changes);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        writeCalls.push_back(static_cast<double>(writes[i].endMicros - writes[i].startMicros));
        if (observed && paired[i] == nullptr) ++result.missedChanges;
        if (observed && paired[i] != nullptr) {
            delays.push_back(static_cast<double>(paired[i]->steadyMicros - writes[i].startMicros));
        }
        // The first write has no predecessor, so N writes give at most N - 1 element lengths.
        if (i == 0) continue;
        const double wanted = static_cast<double>(writes[i].dueMicros - writes[i - 1].dueMicros);
        if (!observed) {
            // Compares lengths, not moments: a delay shared by both edges cancels out. Edges due
            // 30000 us apart but made 30400 us apart count as an error of 400 us.
            elementErrors.push_back(std::abs(
                static_cast<double>(writes[i].startMicros - writes[i - 1].startMicros) - wanted));
        } else if (paired[i] != nullptr && paired[i - 1] != nullptr) {
            // Both ends of the element must have been seen; one missed change therefore removes
            // the lengths on either side of it.
            elementErrors.push_back(std::abs(
                static_cast<double>(paired[i]->steadyMicros - paired[i - 1]->steadyMicros) -
                wanted));
        }
    }
    result.elementError = figuresOf(elementErrors);
    result.writeCall = figuresOf(writeCalls);
    if (!delays.empty()) {
        const double mean =
            std::accumulate(delays.begin(), delays.end(), 0.0) / static_cast<double>(delays.size());
        // The spread is taken around the mean, while the reported delay is the median, which a few
        // very late changes hardly move.
        double squares = 0.0;
        for (double d : delays) squares += (d - mean) * (d - mean);
        result.jitterMicros = std::sqrt(squares / static_cast<double>(delays.size()));
        result.delayMedianMicros = figuresOf(delays).medianMicros;
    }
    // A change the input never showed is an element lost: the speed does not hold.
    result.holds = !elementErrors.empty() && result.missedChanges == 0 &&
                   result.elementError.p99Micros <= 0.1 * static_cast<double>(result.dotMicros);
    return result;
}

}  // namespace

// Probes once, then measures the speeds in the order given. That order matters: the highest held
// speed is the last one of the unbroken run from the start, so the list should rise.
KeytestReport runKeytest(LoopbackPort& port, Clock& clock, const KeytestOptions& options) {
    KeytestReport report;
    report.outputName = port.outputName();
    report.inputName = port.inputName();
    report.observed = probeLoopback(port, clock);
    if (report.observed) {
        report.observation = report.inputName + " follows " + report.outputName +
                             ": element lengths as the input line shows them";
    } else {
        // A problem reported by the port takes the place of the wiring message, since a missing
        // loopback is then not the only explanation.
        const std::string problem = port.watchProblem();
        report.observation =
            (problem.empty() ? report.inputName + " does not follow " + report.outputName +
                                   " (no loopback wired)"
                             : problem) +
            ": the line cannot be observed; only the write calls' own timing is measured";
    }
    bool stillHeld = true;
    for (int lpm : options.speedsLpm) {
        // Speeds below 1 are skipped without a row; zero would divide by zero in the dot length.
        if (lpm < 1) continue;
        bool failed = false;
        report.speeds.push_back(measureSpeed(port, clock, options, lpm, report.observed, failed));
        // Leaves the line off between speeds even when the final write of the run failed to do so.
        port.setOutput(false);
        if (failed) {
            report.portFailed = true;
            // The figures of a run with failed writes stay in the report, but must not count as
            // held.
            report.speeds.back().holds = false;
            break;
        }
        // Once a speed fails, later ones cannot raise the result: if 200 and 400 hold, 600 fails
        // and 800 holds, the answer is 400.
        stillHeld = stillHeld && report.speeds.back().holds;
        if (stillHeld) report.highestHeldLpm = lpm;
    }
    port.setOutput(false);
    return report;
}

// Each row is built in two pieces, because the delay, jitter and missed columns exist only for an
// observed run. Column widths here and in the headings have to be changed together.
std::string keytestTable(const KeytestReport& report) {
    std::string text = "Keying self-test, " + report.outputName + " to " + report.inputName + "\n" +
                       report.observation + "\n\n";
    text += report.observed ? "  LPM   dot us  elements  delay us  jitter us  missed"
                            : "  LPM   dot us  elements";
    text += "   error us: median    p99  worst  p99/dot  write us: median  worst  holds\n";
    char line[256];
    for (const SpeedResult& s : report.speeds) {
        if (report.observed) {
            std::snprintf(line, sizeof line, "%5d %8lld %9d %9.0f %10.1f %7d", s.lpm,
                          static_cast<long long>(s.dotMicros), s.elements, s.delayMedianMicros,
                          s.jitterMicros, s.missedChanges);
        } else {
            std::snprintf(line, sizeof line, "%5d %8lld %9d", s.lpm,
                          static_cast<long long>(s.dotMicros), s.elements);
        }
        text += line;
        // The p99/dot column is the figure to hold against the 10 % limit: 1500 us on a 30000 us
        // dot prints as 5.0%.
        std::snprintf(line, sizeof line, "   %16.0f %6.0f %6.0f %7.1f%% %16.1f %6.0f  %s\n",
                      s.elementError.medianMicros, s.elementError.p99Micros,
                      s.elementError.worstMicros,
                      100.0 * s.elementError.p99Micros / static_cast<double>(s.dotMicros),
                      s.writeCall.medianMicros, s.writeCall.worstMicros, s.holds ? "yes" : "no");
        text += line;
    }
    text += "\n";
    if (report.portFailed) text += "The port failed during the test.\n";
    text += report.highestHeldLpm > 0
                ? "Highest speed held within 10 % of a dot (99th percentile): " +
                      std::to_string(report.highestHeldLpm) + " LPM" +
                      (report.observed ? "" : " (write timing only)") + "\n"
                : std::string("No speed held within 10 % of a dot.\n");
    return text;
}

}  // namespace trelvik
