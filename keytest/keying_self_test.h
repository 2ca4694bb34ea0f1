// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The keying port's self-test: test patterns keyed at rising speeds on the loopback port's
// output, the input's changes read back, and per speed how far the elements land from their
// lengths. Without a loopback only the write calls' own timing is measured, and the report
// says so.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/render.h"

namespace trelvik {

class Clock;
class LoopbackPort;

struct KeytestOptions {
    std::vector<int> speedsLpm = {200,  400,  600,  800,  1000, 1500,
                                  2000, 3000, 4000, 6000, 8000, 9999};
    std::int64_t keyingMicrosPerSpeed = 2000000;  // how long each speed's pattern lasts
    int minimumElements = 60;
};

struct ErrorFigures {
    double medianMicros = 0.0;
    double p99Micros = 0.0;
    double worstMicros = 0.0;
};

struct SpeedResult {
    int lpm = 0;
    std::int64_t dotMicros = 0;
    int elements = 0;
    // Element lengths against the pattern: from the input's changes when observed, else from
    // the moments the write calls began.
    ErrorFigures elementError;
    // Input change after the write call began (observed only).
    double delayMedianMicros = 0.0;
    double jitterMicros = 0.0;  // standard deviation of that delay
    int missedChanges = 0;      // written changes the input did not show
    ErrorFigures writeCall;     // how long each TIOCMSET took
    bool holds = false;         // 99th percentile of the element error within 10 % of a dot
};

struct KeytestReport {
    std::string outputName;
    std::string inputName;
    bool observed = false;  // the input follows the output
    std::string observation;
    std::vector<SpeedResult> speeds;
    int highestHeldLpm = 0;  // every speed up to it holds; 0 when the first does not
    bool portFailed = false;
};

KeytestReport runKeytest(LoopbackPort& port, Clock& clock, const KeytestOptions& options);
// The report as a table for the terminal.
std::string keytestTable(const KeytestReport& report);
// Element error against speed, with the 10 %-of-a-dot limit.
RgbImage keytestPlot(const KeytestReport& report);

}  // namespace trelvik
