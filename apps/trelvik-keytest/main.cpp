// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik-keytest: how well the keying port holds high-speed keying. Wire the output line back
// to an input line (DTR to DSR, say) and run it; without the wire it measures the write calls.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "keyer/keying_priority.h"
#include "keytest/keying_self_test.h"
#include "keytest/loopback_port.h"
#include "platform/display/render.h"
#include "platform/pc/command_line.h"
#include "platform/pc/program_version.h"
#include "platform/time/clock.h"

namespace {

using namespace trelvik;

// What parseArguments fills and main reads. An option left out keeps the default set here;
// USAGE_TEXT states the defaults of the port, the lines and the plot file again, so a change here
// needs one there.
struct KeytestArguments {
    std::string device = "/dev/ttyS0";
    std::string output = "dtr";
    std::string input = "dsr";
    std::string plotFile = "keytest.png";
    bool simulate = false;
    // Read only with --simulate, like the two fields below; --simulate none leaves both figures at
    // 0.
    long long simulatedDelayMicros = 0;
    long long simulatedJitterMicros = 0;
    bool simulatedWire = true;
    KeytestOptions options;
    bool help = false;
    bool version = false;
};

const char* const USAGE_TEXT =
    "Usage: trelvik-keytest [options]\n"
    "Keys test patterns at rising speeds on the keying port's output line and reads them back\n"
    "on an input line wired to it. The output line is keyed: disconnect the transmitter.\n"
    "  --port DEVICE         the keying port (default /dev/ttyS0)\n"
    "  --output dtr|rts      the line keyed (default dtr)\n"
    "  --input dsr|cts|dcd   the line wired back to it (default dsr)\n"
    "  --speeds LPM,LPM,...  the speeds, rising (default 200 to 9999)\n"
    "  --plot FILE           the PNG plot of error against speed (default keytest.png)\n"
    "  --simulate DELAY,JITTER  a modelled loopback on a simulated clock (microseconds);\n"
    "                        --simulate none models a port without the wire\n"
    "  --help                this text\n";

std::string usage() {
    // 24 is the column where the descriptions in USAGE_TEXT begin, so it changes with the layout
    // of that text.
    return USAGE_TEXT + versionOptionHelp(24);
}

// Splits text at commas and appends each number, so the caller hands in an empty vector; "200,400"
// gives 200 and 400. On false the vector may already hold the numbers before the bad item. A comma
// at the end is accepted, since getline finds no further item after it, but "200,,400" has an
// empty item and is refused.
bool parseNumberList(const std::string& text, std::vector<long long>& numbers) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        // Digits alone rule out signs, spaces and fractions, and nine of them at most (999999999)
        // keep the value well inside long long, so atoll cannot overflow.
        if (item.empty() || item.size() > 9 ||
            item.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        numbers.push_back(std::atoll(item.c_str()));
    }
    // Empty text gives the loop no item and is refused here.
    return !numbers.empty();
}

// Each table entry has a handler that stores its value in args, or returns false with the reason
// in why. The handlers hold references to args and the table lives only for this call. After
// false, args may be half filled, and main ends without using it.
bool parseArguments(int argc, char** argv, KeytestArguments& args, std::string& error) {
    using Value = CommandLineOption::Value;
    // Builds the entry for --output or --input: the flag output picks both the words accepted and
    // the field written, so "--input rts" is refused with the choice of dsr, cts or dcd. The
    // handler keeps its own copies of name and output, which are gone by the time it runs.
    auto line = [&](const char* name, bool output) {
        return CommandLineOption{
            {name},
            Value::REQUIRED,
            [&args, name, output](const std::string& value, std::string& why) {
                const bool fits = output ? (value == "dtr" || value == "rts")
                                         : (value == "dsr" || value == "cts" || value == "dcd");
                if (!fits) {
                    why = std::string("option ") + name + ": \"" + value + "\" is not " +
                          (output ? "dtr or rts" : "dsr, cts or dcd");
                    return false;
                }
                (output ? args.output : args.input) = value;
                return true;
            }};
    };
    const std::vector<CommandLineOption> table = {
        {{"--help", "-h"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.help = true; }},
        {{"--version"},
         Value::NONE,
         [&](const std::string&, std::string&) { return args.version = true; }},
        {{"--port"},
         Value::REQUIRED,
         [&](const std::string& value, std::string&) {
             args.device = value;
             return true;
         }},
        {{"--plot"},
         Value::REQUIRED,
         [&](const std::string& value, std::string&) {
             args.plotFile = value;
             return true;
         }},
        line("--output", true),
        line("--input", false),
        {{"--speeds"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             std::vector<long long> speeds;
             if (!parseNumberList(value, speeds)) {
                 why = "option --speeds: \"" + value + "\" is not a list of speeds";
                 return false;
             }
             // The given list replaces the speeds already in the options instead of adding to
             // them, and only once the text has parsed as numbers.
             args.options.speedsLpm.clear();
             for (long long lpm : speeds) {
                 // Both ends pass: 40 and 20000 are taken, 39 and 20001 refused. The bound also
                 // makes the cast to int below lossless.
                 if (lpm < 40 || lpm > 20000) {
                     why = "option --speeds: " + std::to_string(lpm) + " is not 40 to 20000 LPM";
                     return false;
                 }
                 args.options.speedsLpm.push_back(static_cast<int>(lpm));
             }
             return true;
         }},
        {{"--simulate"},
         Value::REQUIRED,
         [&](const std::string& value, std::string& why) {
             args.simulate = true;
             // Tested before the figures, because parseNumberList refuses letters.
             if (value == "none") {
                 args.simulatedWire = false;
                 return true;
             }
             std::vector<long long> figures;
             // Exactly two figures are wanted: "100,20" is a delay of 100 and a jitter of 20
             // microseconds, while "100" alone is refused.
             if (!parseNumberList(value, figures) || figures.size() != 2) {
                 why = "option --simulate: \"" + value + "\" is not DELAY,JITTER or none";
                 return false;
             }
             args.simulatedDelayMicros = figures[0];
             args.simulatedJitterMicros = figures[1];
             return true;
         }},
    };
    return readCommandLine(argc, argv, table, nullptr, error);
}

}  // namespace

int main(int argc, char** argv) {
    KeytestArguments args;
    std::string error;
    if (!parseArguments(argc, argv, args, error)) {
        std::fprintf(stderr, "trelvik-keytest: %s\n", error.c_str());
        return 2;
    }
    if (args.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (args.version) {
        std::fputs(versionText("trelvik-keytest").c_str(), stdout);
        return 0;
    }
    try {
        // Declared before port and so destroyed after it: the simulated port is built on this
        // clock and must not outlive it.
        std::unique_ptr<Clock> clock;
        std::unique_ptr<LoopbackPort> port;
        if (args.simulate) {
            auto simulated = std::make_unique<SimulatedClock>(0);
            // The port is made while simulated still owns the clock; the move below leaves
            // simulated null. The clock object itself stays where it is, so what the port was
            // given remains valid.
            port = std::make_unique<SimulatedLoopbackPort>(*simulated, args.simulatedDelayMicros,
                                                           args.simulatedJitterMicros,
                                                           args.simulatedWire);
            clock = std::move(simulated);
            std::printf("Simulated port: ");
        } else {
            // Keyed as trelvik keys: real-time scheduling and locked memory where allowed.
            prepareForPreciseKeying();
            clock = std::make_unique<RealClock>();
            // parseArguments let only the known line names through, so modemLineBit gets one of
            // dtr, rts, dsr, cts or dcd.
            port = std::make_unique<SerialLoopbackPort>(args.device, modemLineBit(args.output),
                                                        modemLineBit(args.input));
            std::printf("%s: ", args.device.c_str());
        }
        std::printf("keying %s, watching %s\n", port->outputName().c_str(),
                    port->inputName().c_str());
        // Shows the line before the test starts, even when standard output is a pipe or file and
        // would hold it back.
        std::fflush(stdout);
        const KeytestReport report = runKeytest(*port, *clock, args.options);
        port.reset();  // the output line drops as the port closes
        // Printed before the plot is written, so a plot file that cannot be written does not cost
        // the figures.
        std::fputs(keytestTable(report).c_str(), stdout);
        if (!writePng(args.plotFile, keytestPlot(report))) {
            std::fprintf(stderr, "trelvik-keytest: cannot write %s\n", args.plotFile.c_str());
            return 1;
        }
        std::printf("Plot: %s\n", args.plotFile.c_str());
        // A port that failed during the test still gets its table and plot; the exit code then
        // marks the run as failed.
        return report.portFailed ? 1 : 0;
    } catch (const std::exception& failure) {
        // Unwinding has already destroyed the port and then the clock when this message is
        // written.
        std::fprintf(stderr, "trelvik-keytest: %s\n", failure.what());
        return 1;
    }
}
