// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The texts of the contact's messages: the building blocks made when the terminal starts and
// the message each function-key choice produces.

#include <cstdint>
#include <string>

#include "records/call_suffix.h"

namespace trelvik {

struct TerminalState;

// Whether the own position lies where the US procedures are used.
bool usProceduresAt(float latitudeDeg, float longitudeDeg);
// usProcedures, cqText, rogerText, finalRogers, rr73Text and callSuffix.
void makeMessageBlocks(TerminalState& state, const std::string& runMyCall, float latitudeDeg,
                       float longitudeDeg);

// The message texts. `state` carries the blocks, partnerCall, callsText, reportToSend and
// rogerReport; usSReports and reportRepeats come from the station file.
void setPartnerCall(TerminalState& state, const std::string& enteredCall,
                    const std::string& runMyCall);  // also callsText
std::string callsMessage(const TerminalState& state, const std::string& runMyCall);
std::string reportMessage(const TerminalState& state, const std::string& runMyCall,
                          std::int16_t usSReports, std::int16_t reportRepeats);
// F3; with an empty reportToSend the pattern with the empty report.
std::string rogerReportMessage(const TerminalState& state, const std::string& runMyCall,
                               std::int16_t usSReports, std::int16_t reportRepeats);
// F3 once the report asked for has been entered.
std::string rogerReportMessageAfterEntry(const TerminalState& state, const std::string& runMyCall,
                                         std::int16_t usSReports, std::int16_t reportRepeats);
std::string finalMessage(const TerminalState& state);
std::string r73Message(const TerminalState& state);
std::string cqMessage(const TerminalState& state, const std::string& letters,
                      const std::string& runMyCall);
std::string freeTextMessage(const std::string& typed);

// A new message: messageText, rogerReport, and in a transmit period the log note
// " + HH:MM:SS message" on lastSentText.
void applyMessage(TerminalState& state, const std::string& message, const std::string& timeString);

}  // namespace trelvik
