// SPDX-License-Identifier: GPL-3.0-or-later
// The shower data files. The first byte picks the file the rest of the input stands for
// (the regional table, the major showers or their ZHR history; the other files are the
// repository's own) and the month the engine then evaluates with what was read.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "platform/time/clock.h"
#include "propagation/major_peaks.h"
#include "propagation/prediction_table.h"
#include "propagation/shower_files.h"
#include "station/locator_coordinates.h"
#include "station/setup_par_file.h"

using namespace trelvik;

namespace {

std::string repositoryFile(const char* name) {
    std::ifstream in(std::string(TRELVIK_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

StationParameters europeanStation() {
    StationParameters s;
    s.myLocator = "JO20MM";
    locatorToCoordinates(s.myLocator, s.longitudeDeg, s.latitudeDeg);
    computeDerivedValues(s);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const StationParameters station = europeanStation();
    static const std::string peakdat = repositoryFile("peakdatn.dat");
    static const std::string zhrdat = repositoryFile("zhrdatan.dat");
    // Half the inputs are saved with a byte-order mark in front, as Windows editors do.
    const std::string text = std::string(data[0] & 0x80 ? fuzz::BYTE_ORDER_MARK : "") +
                             std::string(fuzz::asText(data + 1, size - 1));
    const int file = data[0] % 3;
    const auto month = static_cast<std::int16_t>(1 + (data[0] / 3) % 12);

    const auto& folder = fuzz::scratchFolder();
    folder.clear();
    folder.write(regionalTableName(station.latitudeDeg), file == 0 ? text : "");
    folder.write(majorShowerFileName(station.latitudeDeg), file == 1 ? text : peakdat);
    folder.write(zhrHistoryFileName(station.latitudeDeg), file == 2 ? text : zhrdat);

    fuzz::withEachHandler([&](ErrorHandler& errors) {
        SimulatedClock clock(1723420800LL * 1000000);  // 12 August 2024
        PropagationState state;
        state.tables.dataDirectory = folder.path();
        state.path.partnerLocator = "KP20ME";
        state.time.predictionYear = 2024;
        state.time.predictionMonth = month;
        state.time.predictionDay = 12;
        if (file == 0) {
            loadRegionalTable(state.tables, station, errors);
            resetDaySummary(state.day);
            buildPredictionTable(state, station, clock, errors);
            evaluateNow(state, station, clock, errors);
        } else {
            loadMajorShowerFiles(state.tables, station, errors);
            computeMajorPeaks(state, station, clock, errors);
        }
    });
    return 0;
}
