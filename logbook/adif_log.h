// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The station log trelvik.adi: one ADIF record for each run that worked a partner (a partner
// call and at least one own transmit period), appended at the end of the run beside the
// end-of-run lines of ms-log.txt and fed by the same values. The record is appended whole or
// not at all (a full disk takes back what did not fit), as ms-log.txt is.

#include <string>

#include "logbook/adif_record.h"

namespace trelvik {

class Console;
class ErrorHandler;
struct PropagationState;
struct RigReading;
struct StationParameters;
struct TerminalRecords;

// The record of the run ending at endDate/endTime (clock strings); empty when the run worked
// no partner or the call cannot be written.
AdifRecord contactRecord(const TerminalRecords& terminal, const StationParameters& station,
                         const PropagationState& propagation, const RigReading& rig,
                         const std::string& endDate, const std::string& endTime);

// Appends the run's record (with the header when the file is new) once per run; a write error
// goes to the run-time error handler as for ms-log.txt.
// Appends the run's record once; the values must be complete (see writeContactRecord).
void appendContactRecord(Console& console, TerminalRecords& terminal,
                         const StationParameters& station, const PropagationState& propagation,
                         ErrorHandler& errors);

}  // namespace trelvik
