// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Everything the propagation engine keeps between calls, in one record that the run state
// holds and a restart replaces. Each evaluation overwrites the path, reflection and shower
// parts; the calculator's table fills the day prediction.

#include <cstdint>

#include "propagation/day_prediction.h"
#include "propagation/path_geometry.h"
#include "propagation/radiant_records.h"
#include "propagation/reflection_geometry.h"
#include "propagation/shower_records.h"

namespace trelvik {

struct PropagationState {
    std::int16_t evaluationMode = TABLE_MODE;
    PathGeometry path;
    LocatorState locator;
    float trailHeightKm = 0.0f;
    TimeAndRadiant time;
    ReflectionGeometry reflection;
    PartnerStation partner;
    CurrentShower shower;
    ShowerTables tables;
    PeakTable peakTable;
    DayPrediction day;
    NowResults now;
    float setErpKw = 0.0f;  // the calculator's "E"; 0 means the station's erpKw
};

}  // namespace trelvik
