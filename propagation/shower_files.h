// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Readers of the shower data files in the station folder (tables.dataDirectory). Each sets the
// error handler's missingFileKind before it opens its file and reports a failure there: 53 for
// a missing file, 62 for a short, corrupted or oversized one (the classic "input past end").
// When the handler returns, the rows read before the fault are kept and the group counts as
// loaded, so a damaged file is reported once per run.

#include <string>

#include "platform/pc/run_time_error.h"
#include "propagation/shower_records.h"
#include "station/station_parameters.h"

namespace trelvik {

// "EURO.DAT" above 40 degrees north, "FLORIDA.DAT" above 0 up to 40, "AUSTRAL.DAT" from 0 south.
std::string regionalTableName(float latitudeDeg);
// "peakdatn.dat" / "zhrdatan.dat" from 40 degrees north up, else the "s" files.
std::string majorShowerFileName(float latitudeDeg);
std::string zhrHistoryFileName(float latitudeDeg);

// Reads the regional current-shower table (at most 60 rows).
void loadRegionalTable(ShowerTables& tables, const StationParameters& station,
                       ErrorHandler& errors);
// Reads the twelve major showers and their ZHR history.
void loadMajorShowerFiles(ShowerTables& tables, const StationParameters& station,
                          ErrorHandler& errors);

}  // namespace trelvik
