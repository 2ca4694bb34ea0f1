// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the terminal notes for the run's station-log record as the run goes on.

#include <string>

#include "records/contact_values.h"

namespace trelvik {

class Console;
class ErrorHandler;
struct PropagationState;
struct RigReading;
struct TerminalRecords;
struct StationParameters;
struct TerminalState;
struct TerminalRunValues;
// A receive or transmit period starts.
void notePeriodStart(ContactValues& contact, const std::string& dateString,
                     const std::string& timeString);
// An own transmit period starts (also a period start): counted, its report and the rig noted.
void noteOwnPeriod(ContactValues& contact, const TerminalState& state, const TerminalRunValues& run,
                   const StationParameters& station, const RigReading& rig);
// Whether the message being sent carries the report; notes it as keyed.
void noteReportKeyed(ContactValues& contact, const TerminalState& state,
                     const TerminalRunValues& run, const StationParameters& station);
// A confirmed received text: its last report form becomes the report received.
void noteConfirmedText(ContactValues& contact, const std::string& text);
// The run's record in trelvik.adi, at its end: a run that ends while keying a report has keyed
// it.
void writeContactRecord(Console& console, TerminalRecords& terminal,
                        const StationParameters& station, const PropagationState& propagation,
                        ErrorHandler& errors);

}  // namespace trelvik
