// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading and writing the station parameter file: trelvik's loader with the derived values,
// the sked editor's partial read, the setup program's read and the writer.

#include <filesystem>
#include <string>
#include <string_view>

#include "station/station_parameters.h"

namespace trelvik {

class ErrorHandler;

inline constexpr std::string_view STATION_FILE_READ_NAME = "setup.par";
inline constexpr std::string_view STATION_FILE_WRITE_NAME = "SETUP.PAR";

// The file both sides use in dir: an existing entry named like it in any case (SETUP.PAR
// preferred), else dir/SETUP.PAR. Reader and writer agree, so a rewrite is always what the
// next start reads.
std::filesystem::path stationFilePath(const std::filesystem::path& dir = ".");

// The nineteen lines as trelvik reads them (line 10 as an integer). Returns 0, 62 when the
// text holds fewer items than lines, or 6 when a number does not fit its type. The values
// read before a failure are kept.
int parseStationParameters(std::string_view text, StationParameters& station);
// Derived values 1 to 6 of loading, in their order (not the stationMsSpeedLpm copy, which the
// start-up makes).
void computeDerivedValues(StationParameters& station);

// trelvik's start-up read: sets missingFileKind to the station file, reads the file of the
// current directory, reports a failure (53 missing, 62 short, ...) to the error handler and
// computes the derived values. When the handler returns, the failed read leaves the record as
// it was before the failing item, with no derived values computed.
void loadStationParameters(StationParameters& station, ErrorHandler& errors,
                           const std::filesystem::path& dir = ".");

// The sked editor's read of the first five lines: line 1 as a float (discarded), the own
// locator, two floats (discarded), the own call. Returns 0 or the classic error number; the
// fields are set only on success.
struct SkedEditorStationFields {
    std::string myLocator;
    std::string myCall;
};
int readSkedEditorStationFields(SkedEditorStationFields& fields,
                                const std::filesystem::path& dir = ".");

// The setup program's read: line 1 and line 10 taken as floats, usSReports 1 when line 1 is
// 1, else 0. A missing or short file gives the setup program's defaults for every value and
// returns 0; any other failure returns its classic error number with the defaults in station.
int readStationParametersForSetup(StationParameters& station,
                                  const std::filesystem::path& dir = ".");
// The defaults the setup program shows when there is no usable file.
StationParameters setupDefaults();

// The whole file as the setup program writes it: nineteen lines, each ended by CR LF.
std::string stationFileText(const StationParameters& station);
// Writes SETUP.PAR (see stationFilePath) through a temporary file and a rename. Returns 0 or
// the classic error number (70 write-protected, 71 not ready, ...).
int saveStationParameters(const StationParameters& station, const std::filesystem::path& dir = ".");

}  // namespace trelvik
