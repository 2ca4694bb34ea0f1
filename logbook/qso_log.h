// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The QSO log "ms-log.txt": append-only lines for what was received and sent in each own
// period, a header when a contact starts and a closing line with the burst statistics.

#include <cstdint>
#include <string>

namespace trelvik {

class Console;
class ErrorHandler;
struct QsoLogCounters;
struct TerminalRecords;

inline constexpr const char* QSO_LOG_FILE = "ms-log.txt";

enum class EndOfRunKind { ABORTED, RESTARTED };

// The line kinds, each with its CR LF.
std::string logHeaderLine(const std::string& dateString);  // "MM-DD-YYYY" from the clock
std::string logReceivedLine(const std::string& receivedText);
std::string logSentLine(const std::string& lastTxTime, std::int16_t periodNumber,
                        const std::string& lastSentText);
std::string logEndLine(EndOfRunKind kind, const std::string& timeString,
                       const QsoLogCounters& counters);
// After a sent line whose period had late keying edges: TAB(14) + "! keying stalls:" + count.
std::string logStallLine(long keyingStalls);

// The keying line keyed nothing from `timeString` on, for `problem`.
std::string logKeyingProblemLine(const std::string& timeString, const std::string& problem);

// PTT through the rig was not confirmed off from `timeString` on, for `problem`.
std::string logPttProblemLine(const std::string& timeString, const std::string& problem);

// A completed received-text entry of `length` characters at the keying speed.
void countReceivedBurst(QsoLogCounters& counters, std::size_t length, std::int16_t msSpeedLpm);

// Each of the two writers puts the date header first when the run has not written one yet,
// then the keying problem line and the PTT problem line, each once when there was one.

// At the end of an own transmit period (and when F8 cuts it short); the stall line too when
// the period had any. The Alt+X traps are stopped while it writes.
void writePeriodLog(Console& console, TerminalRecords& terminal, std::int16_t msLogOn,
                    ErrorHandler& errors);
// The end-of-run lines: the received line, the sent line when the run ends in a transmit
// period, and the end line. Nothing when the log is off or the terminal was never entered;
// ABORTED also nothing before the first counted period.
void writeEndOfRunLog(Console& console, TerminalRecords& terminal, std::int16_t msLogOn,
                      ErrorHandler& errors, EndOfRunKind kind);

}  // namespace trelvik
