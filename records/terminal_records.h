// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Everything the terminal keeps for a program run, in one record that start-up creates and a
// restart replaces. The shell holds one of these in its run state.

#include <cstdint>
#include <string>

#include "keyer/keying_timing.h"
#include "records/contact_values.h"
#include "records/entry_records.h"
#include "records/qso_log_counters.h"
#include "records/terminal_state.h"

namespace trelvik {

struct TerminalRecords {
    MachineClass machineClass = AT_CLASS;  // set at start-up from the model byte; "X" on the
                                           // starting parameter screen sets XT_CLASS
    TerminalRunValues run;
    TerminalState state;
    KeyingTiming timing;
    QsoLogCounters logCounters;
    FieldEntry entry;
    TimeEntry timeEntry;
    ReceivedLines receivedLines;
    ContactValues contact;  // for the run's record in trelvik.adi

    // Once per program run.
    bool bannerRevealed = false;
    bool starFieldDrawn = false;
    // The log's date header comes before the first line a run writes.
    bool logHeaderWritten = false;
    // A keying line that keys nothing, as first seen: the log says so once.
    std::string keyingProblem;
    std::string keyingProblemTime;
    bool keyingProblemLogged = false;
    // PTT through the rig that may have stayed on (the rig did not confirm it off): the log
    // says so once, with the next lines it writes.
    std::string pttProblem;
    std::string pttProblemTime;
    bool pttProblemLogged = false;
    // The counter of the busy wait before receiving first at a sked start; it starts from where
    // the previous such wait of the run stopped.
    float skedStartWaitCounter = 0.0f;
};

}  // namespace trelvik
