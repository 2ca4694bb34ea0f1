// SPDX-License-Identifier: GPL-3.0-or-later
// The station parameter file: the item reader, trelvik's start-up load with both error
// answers, the setup program's read and the sked editor's partial read; a station that reads
// is then taken through a day's prediction, as trelvik uses it.

#include <cstdint>

#include "fuzz_support.h"
#include "platform/time/clock.h"
#include "propagation/prediction_table.h"
#include "propagation/shower_files.h"
#include "station/setup_par_file.h"

using namespace trelvik;

namespace {

// The repository's shower tables for a station at latitude, read once.
const ShowerTables& repositoryTables(bool north) {
    static const auto load = [](float latitudeDeg) {
        ShowerTables tables;
        tables.dataDirectory = TRELVIK_SOURCE_DIR "/data";
        StationParameters station;
        station.latitudeDeg = latitudeDeg;
        fuzz::ResumeNextHandler errors;
        loadRegionalTable(tables, station, errors);
        loadMajorShowerFiles(tables, station, errors);
        return tables;
    };
    static const ShowerTables northern = load(52.0f);
    static const ShowerTables southern = load(-33.0f);
    return north ? northern : southern;
}

// The station as trelvik then uses it: a day table and the present moment to a partner.
void predictFor(const StationParameters& station) {
    fuzz::withEachHandler([&](ErrorHandler& errors) {
        SimulatedClock clock(1723420800LL * 1000000);  // 12 August 2024
        PropagationState state;
        state.tables = repositoryTables(station.latitudeDeg > 0.0f);
        state.tables.regionalLoaded = true;
        state.tables.majorLoaded = true;
        state.path.partnerLocator = "KP20ME";
        state.time.predictionYear = 2024;
        state.time.predictionMonth = 8;
        state.time.predictionDay = 12;
        resetDaySummary(state.day);
        buildPredictionTable(state, station, clock, errors);
        evaluateNow(state, station, clock, errors);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    StationParameters station;
    if (parseStationParameters(text, station) == 0) {
        computeDerivedValues(station);
        predictFor(station);
        // What the setup program writes must be readable again.
        StationParameters again;
        fuzz::require(parseStationParameters(stationFileText(station), again) == 0,
                      "written station file does not read back");
    }

    const auto& folder = fuzz::scratchFolder();
    folder.clear();
    folder.write("SETUP.PAR", text);
    fuzz::withEachHandler([&](ErrorHandler& errors) {
        StationParameters loaded;
        loadStationParameters(loaded, errors, folder.path());
    });
    StationParameters forSetup;
    readStationParametersForSetup(forSetup, folder.path());
    SkedEditorStationFields fields;
    readSkedEditorStationFields(fields, folder.path());

    // A byte-order mark in front (as Windows editors save) shifts no value.
    if (text.starts_with(fuzz::BYTE_ORDER_MARK)) return 0;  // one mark is taken off, not two
    folder.write("SETUP.PAR", std::string(fuzz::BYTE_ORDER_MARK) + std::string(text));
    StationParameters markedForSetup;
    readStationParametersForSetup(markedForSetup, folder.path());
    fuzz::require(stationFileText(markedForSetup) == stationFileText(forSetup),
                  "a byte-order mark changes what the setup program reads");
    SkedEditorStationFields markedFields;
    readSkedEditorStationFields(markedFields, folder.path());
    fuzz::require(
        markedFields.myCall == fields.myCall && markedFields.myLocator == fields.myLocator,
        "a byte-order mark changes the sked editor's fields");
    return 0;
}
