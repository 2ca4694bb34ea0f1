// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The station-log records of an existing ms-log.txt: one for each run in it that worked a
// partner, with what the text log holds (calls, reports, dates and times, the own periods).
// The frequency, locators, shower and power are not in it and are left out.

#include <string>
#include <vector>

#include "logbook/adif_record.h"

namespace trelvik {

std::vector<AdifRecord> recordsFromMsLog(const std::string& text);

}  // namespace trelvik
