// SPDX-License-Identifier: GPL-3.0-or-later

#include "logbook/adif_log.h"

#include <filesystem>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "platform/rig/rig.h"
#include "platform/text/ascii.h"
#include "propagation/propagation_state.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// NOCALL (no call typed) and "nobody" (a CQ) stand where no partner was worked.
bool workedCall(const std::string& call) {
    // Compared in upper case, so "nobody" and "NoCall" both count as no call. The printable test
    // is here because a call that cannot be written would leave a record without its CALL field.
    const std::string upper = asciiUpperCase(call);
    return !call.empty() && upper != "NOCALL" && upper != "NOBODY" && isAdifString(call);
}

}  // namespace

// Returns a list with no fields at all when no partner was worked. Otherwise every field is
// present, and those without a value hold an empty string, which adifRecordText() leaves out.
AdifRecord contactRecord(const TerminalRecords& terminal, const StationParameters& station,
                         const PropagationState& propagation, const RigReading& rig,
                         const std::string& endDate, const std::string& endTime) {
    const TerminalState& state = terminal.state;
    const ContactValues& contact = terminal.contact;
    if (!workedCall(state.partnerCall) || contact.ownPeriods < 1) return {};

    // The rig's frequency of the last own period, else its last one, else the station's band.
    double hz = contact.rigFrequencyHz > 0.0 ? contact.rigFrequencyHz : rig.frequencyHz;
    // The negated test also catches NaN. A station band of 144 gives 144000000 Hz, from which BAND
    // and FREQ are both worked out.
    if (!(hz > 0.0)) hz = static_cast<double>(station.frequencyMhz) * 1e6;
    const std::string& shower = propagation.shower.currentShowerText;
    // Text that starts with "RA,DE" is not taken as a shower name, and MS_SHOWER then stays empty.
    const bool showerName = !shower.empty() && shower.rfind("RA,DE", 0) != 0;
    const std::string& runCall =
        terminal.run.runMyCall.empty() ? station.myCall : terminal.run.runMyCall;
    // The own call passes the same test as the partner's, so NOCALL is not logged as the station.
    const std::string myCall = workedCall(runCall) ? runCall : std::string();
    const std::string startDate = adifDate(contact.startDate);
    // Converted like the start date, so the two can be compared; a run within one day leaves
    // QSO_DATE_OFF empty.
    const std::string stopDate = adifDate(endDate);

    AdifRecord record = {
        {"CALL", state.partnerCall},
        {"QSO_DATE", startDate},
        {"TIME_ON", adifTime(contact.startTime)},
        {"QSO_DATE_OFF", stopDate != startDate ? stopDate : std::string()},
        {"TIME_OFF", adifTime(endTime)},
        {"BAND", adifBand(hz)},
        {"FREQ", adifFrequencyMhz(hz)},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"MS_SHOWER", showerName ? shower : std::string()},
        {"RST_SENT", contact.reportSent},
        {"RST_RCVD", contact.reportReceived},
        {"QSO_COMPLETE", contact.qsoComplete},
        {"GRIDSQUARE", state.partnerLocatorKnown != 0
                           ? adifGridSquare(propagation.path.partnerLocator)
                           : std::string()},
        {"MY_GRIDSQUARE", adifGridSquare(station.myLocator)},
        {"STATION_CALLSIGN", myCall},
        {"TX_PWR", station.txPowerW > 0.0f ? adifNumber(station.txPowerW, 3) : std::string()},
        {"COMMENT", "MS CW " + std::to_string(station.msSpeedLpm) + " LPM, " +
                        std::to_string(contact.ownPeriods) + " own periods" +
                        (contact.rigMode.empty() ? std::string() : ", rig " + contact.rigMode)},
    };
    return record;
}

void appendContactRecord(Console& console, TerminalRecords& terminal,
                         const StationParameters& station, const PropagationState& propagation,
                         ErrorHandler& errors) {
    ContactValues& contact = terminal.contact;
    if (contact.written || terminal.state.phase == PHASE_OUTSIDE) return;
    const std::string endDate = console.dateString();
    const std::string endTime = console.timeString();
    const AdifRecord record = contactRecord(terminal, station, propagation,
                                            console.pc().rig().reading(), endDate, endTime);
    // Leaves the written flag unset, so a later call can still store a contact.
    if (record.empty()) return;
    // Set before the append, so a failed write is reported once and not tried again.
    contact.written = true;
    const std::filesystem::path path = resolveFile(ADIF_LOG_FILE);
    // With an error code these calls do not throw. If the size cannot be read, file_size() returns
    // the largest value and the file does not count as new.
    std::error_code ec;
    const bool fresh =
        !std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0;
    std::string text;
    if (fresh) text = adifHeader(adifDate(endDate) + " " + adifTime(endTime));
    text += adifRecordText(record);
    // A new file gets its header and first record in one append.
    const int error = appendToFile(path, text);
    if (error != 0) errors.handleRunTimeError(error);
}

}  // namespace trelvik
