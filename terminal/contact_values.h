#pragma once
// What a run keeps for its station-log record (trelvik.adi): when its first period began, how
// many own periods it had, the report keyed, the report the operator confirmed and what the rig
// was tuned to.

#include <string>

namespace trelvik {

struct RigReading;
struct StationParameters;
struct TerminalState;
struct TerminalRunValues;

struct ContactValues {
    std::string startDate;  // "MM-DD-YYYY" of the start of the run's first period
    std::string startTime;  // "HH:MM:SS"
    int ownPeriods = 0;
    std::string reportSent;       // as keyed: "26", or "S5" with US S-reports
    std::string reportReceived;   // from the confirmed received texts
    double rigFrequencyHz = 0.0;  // 0 when the rig told none
    std::string rigMode;
    bool written = false;
};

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

// The last report form in a text: two digits, burst 1-5 and strength 6-9 ("26"), or "S" and a
// digit ("S5"), alone or repeated, with or without rogers ("r26r26", "rs5"). "" when none.
std::string reportFormIn(const std::string& text);

}  // namespace trelvik
