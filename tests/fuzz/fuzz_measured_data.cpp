// SPDX-License-Identifier: GPL-3.0-or-later
// The measured activity files. The first byte picks what the rest of the input stands for: a
// measured-counts recording shown page by page, a month's averages chart, or values read one
// by one as the recordings are read.

#include <cstdint>
#include <string>
#include <vector>

#include "displays/measured_counts.h"
#include "displays/measured_data_files.h"
#include "displays/monthly_averages.h"
#include "fuzz_support.h"
#include "platform/frontend/headless.h"
#include "platform/pc/pc.h"
#include "platform/time/clock.h"
#include "ui/console.h"

using namespace trelvik;

namespace {

// Keys for the pages and the year step, then ones that leave.
std::vector<ScriptStep> operatorKeys() {
    std::string script;
    for (int i = 0; i < 8; ++i) script += "key Space\n";
    script += "key x\nkey x\nkey Esc\n";
    std::vector<ScriptStep> steps;
    std::string error;
    parseScript(script, steps, error);
    return steps;
}

void readValues(std::string_view text) {
    MeasuredValueReader reader(text);
    for (int i = 0; !reader.atEnd() && i < 100000; ++i) {
        double number = 0.0;
        std::string word;
        const bool read = i % 3 == 2 ? reader.readString(word) : reader.readNumber(number);
        if (!read) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Half the inputs are saved with a byte-order mark in front, as Windows editors do.
    const std::string text = std::string(data[0] & 0x80 ? fuzz::BYTE_ORDER_MARK : "") +
                             std::string(fuzz::asText(data + 1, size - 1));
    const int kind = data[0] % 3;
    if (kind == 2) {
        readValues(text);
        return 0;
    }
    static const std::vector<ScriptStep> keys = operatorKeys();
    const auto& folder = fuzz::scratchFolder();
    folder.clear();
    std::filesystem::create_directories(folder.path() / MEASURED_DATA_FOLDER);
    const int month = 1 + (data[0] / 3) % 12;
    folder.write(
        std::string(MEASURED_DATA_FOLDER) + "/" +
            (kind == 0 ? measuredCountsFileName("per", "97") : monthlyAveragesFileName(month)),
        text);

    fuzz::withEachHandler([&](ErrorHandler& errors) {
        SimulatedClock clock(1723420800LL * 1000000);
        HeadlessFrontEnd frontEnd(keys, "", &clock);
        Pc pc(clock, frontEnd);
        Console console(pc);
        try {
            if (kind == 0) {
                MeasuredSettings settings;
                MeasuredActivityContext context{console,    errors, folder.path(),
                                                "Perseids", 1997,   settings};
                showMeasuredCounts(context, "per", "97");
            } else {
                showMonthlyAverages(console, folder.path(), month);
            }
        } catch (const EndAtOnce&) {
            // the display's own ending (a file it cannot use) or the keys running out
        }
    });
    return 0;
}
