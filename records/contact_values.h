// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a run keeps for its station-log record (trelvik.adi): when its first period began, how
// many own periods it had, the report keyed, the report the operator confirmed, whether the
// contact is complete and what the rig was tuned to.

#include <string>

namespace trelvik {

struct ContactValues {
    std::string startDate;  // "MM-DD-YYYY" of the start of the run's first period
    std::string startTime;  // "HH:MM:SS"
    int ownPeriods = 0;
    std::string reportSent;       // as keyed: "26", or "S5" with US S-reports
    std::string reportReceived;   // from the confirmed received texts and the assistant's
                                  // confirmed report
    std::string qsoComplete;      // "Y" / "N" as the assistant's standing says; "" not known
    double rigFrequencyHz = 0.0;  // 0 when the rig told none
    std::string rigMode;
    bool written = false;
};

}  // namespace trelvik
