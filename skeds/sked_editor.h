// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sked editor: the full-screen list of "MS-SKEDS.TXT" with Add, Change, Delete, Find,
// Count, Sort, the sked menu (print, diskette backup) and, when opened from the terminal before
// a contact is set up, Select, which hands the chosen sked to the terminal.

#include <filesystem>

#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

// A value Select hands over that no other record of the run keeps.
struct SkedHandOver {
    float partnerErpKw = 0.0f;  // kept when the info gives no power
};

struct SkedEditorContext {
    Console& console;
    ErrorHandler& errors;
    // msSpeedLpm is set by Select; stationMsSpeedLpm is a new sked's default speed.
    StationParameters& station;
    // Read: phase, partnerCall and startAnswered (whether Select is offered). Select writes
    // state.partnerCall, skedInfoLine, skedIsSsb, partnerLocatorKnown, run.skedStartTime,
    // run.skedStartDate and entry.fieldNumber.
    TerminalRecords& terminal;
    // Select writes path.partnerLocator (and the path to it) and partner gain and power.
    PropagationState& propagation;
    SkedHandOver& handOver;
    std::filesystem::path dir = ".";  // the station folder
};

enum class SkedEditorExit {
    ENDED,       // End (in the list or the sked menu)
    SELECTED,    // Select: the hand-over values are set
    NOT_LOADED,  // the sked file could not be taken (too many skeds); it is left untouched
};

// Runs the editor until it is left; the screen is then cleared in text mode. A missing or
// damaged sked file ends the program (EndAtOnce) after its report.
SkedEditorExit runSkedEditor(SkedEditorContext& context);

}  // namespace trelvik
