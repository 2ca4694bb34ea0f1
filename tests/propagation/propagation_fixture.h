// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared pieces of the propagation tests: a station at a locator, a recording error handler
// and a scratch folder for data files.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/run_time_error.h"
#include "station/locator_coordinates.h"
#include "station/setup_par_file.h"
#include "station/station_parameters.h"

namespace trelvik::testing {

inline StationParameters stationAt(std::string_view locator, std::int16_t frequencyMhz = 144) {
    StationParameters station;
    station.myLocator = std::string(locator);
    locatorToCoordinates(locator, station.longitudeDeg, station.latitudeDeg);
    station.frequencyMhz = frequencyMhz;
    computeDerivedValues(station);
    return station;
}

struct ReportedError {
    int errorNumber = 0;
    std::int16_t fileKind = 0;
};

// Remembers each report with the file kind set at the time, and returns (resume next).
class RecordingErrorHandler : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override {
        reports.push_back({errorNumber, missingFileKind});
    }
    std::vector<ReportedError> reports;
};

// A fresh folder under the test binary's folder, removed at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::path(TRELVIK_BINARY_DIR) / "propagation-scratch" / name) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view contents) const;

  private:
    std::filesystem::path path_;
};

inline void ScratchFolder::write(const std::string& name, std::string_view contents) const {
    std::FILE* f = std::fopen((path_ / name).c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

inline std::filesystem::path repositoryData() {
    return std::filesystem::path(TRELVIK_SOURCE_DIR) / "data";
}

}  // namespace trelvik::testing
