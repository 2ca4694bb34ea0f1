// The station parameter file: the item reader, trelvik's start-up load with both error
// answers, the setup program's read and the sked editor's partial read.

#include <cstdint>

#include "fuzz_support.h"
#include "setup/station_file.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    StationParameters station;
    if (parseStationParameters(text, station) == 0) {
        computeDerivedValues(station);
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
    return 0;
}
