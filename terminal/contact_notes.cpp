// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/contact_notes.h"

#include "logbook/adif_log.h"
#include "logbook/report_form.h"
#include "platform/rig/rig.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "terminal/messages.h"

namespace trelvik {

// Collects the values of one run and hands them to appendContactRecord at its end. The start is
// fixed by the first period, while the other notes overwrite, so the latest keyed report, usable
// rig reading and confirmed report win. Everything is kept in the ContactValues passed in.
void notePeriodStart(ContactValues& contact, const std::string& dateString,
                     const std::string& timeString) {
    // A filled startTime marks the start as held, so later periods change neither string.
    if (!contact.startTime.empty()) return;
    contact.startDate = dateString;
    contact.startTime = timeString;
}

void noteReportKeyed(ContactValues& contact, const TerminalState& state,
                     const TerminalRunValues& run, const StationParameters& station) {
    if (state.reportToSend.empty() || state.partnerCall.empty()) return;
    const std::string& message = state.messageText;
    const std::string& me = run.runMyCall;
    // The message is compared whole with forms rebuilt from the present state, so reportToSend
    // must still be the value it was made from.
    if (message == reportMessage(state, me, station.usSReports, station.reportRepeats) ||
        message == rogerReportMessage(state, me, station.usSReports, station.reportRepeats) ||
        message ==
            rogerReportMessageAfterEntry(state, me, station.usSReports, station.reportRepeats)) {
        // With usSReports at 1, "5" is noted as "S5"; otherwise "26" stays "26".
        contact.reportSent = (station.usSReports == 1 ? "S" : "") + state.reportToSend;
    }
}

void noteOwnPeriod(ContactValues& contact, const TerminalState& state, const TerminalRunValues& run,
                   const StationParameters& station, const RigReading& rig) {
    ++contact.ownPeriods;
    noteReportKeyed(contact, state, run, station);
    // Without a positive frequency, the frequency and mode of an earlier reading stay.
    if (rig.frequencyHz > 0.0) {
        contact.rigFrequencyHz = rig.frequencyHz;
        contact.rigMode = rig.mode;
    }
}

void noteConfirmedText(ContactValues& contact, const std::string& text) {
    if (const std::string report = reportFormIn(text); !report.empty()) {
        contact.reportReceived = report;
    }
}

void writeContactRecord(Console& console, TerminalRecords& terminal,
                        const StationParameters& station, const PropagationState& propagation,
                        ErrorHandler& errors) {
    if (terminal.state.phase == PHASE_TRANSMIT && !terminal.contact.written) {
        noteReportKeyed(terminal.contact, terminal.state, terminal.run, station);
    }
    appendContactRecord(console, terminal, station, propagation, errors);
}

}  // namespace trelvik
