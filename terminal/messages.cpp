// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/messages.h"

#include "platform/text/ascii.h"
#include "records/terminal_state.h"

namespace trelvik {

namespace {

// Builds the texts the terminal sends and stores the chosen one in the shared TerminalState.
// makeMessageBlocks must run first, because it sets usProcedures, which setPartnerCall reads when
// it joins partner and own call. The message functions then only read those blocks, and
// reportToSend must be filled in by then or the report part stays empty. applyMessage is the step
// that makes a returned text current.
int repeatsOf(std::int16_t reportRepeats) {
    return reportRepeats == 2 ? 2 : 3;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

// Bands are tested from north to south and the first match returns, so each test only sees
// latitudes the earlier ones let through. At 55, 175 the third band answers true through its "lon
// > 170" part; at 65, 175 the second band answers false.
bool usProceduresAt(float lat, float lon) {
    if (lat > 75.0f) return lon > -168.5f && lon < -10.0f;
    if (lat > 60.0f) return lon > -168.5f && lon < -30.0f;
    if (lat > 50.0f) return (lon > -168.5f && lon < -30.0f) || lon > 170.0f;
    if (lat > 20.0f) return lon > -180.0f && lon < -40.0f;
    if (lat > 10.0f) return lon > -180.0f && lon < -30.0f;
    if (lat > 0.0f) return lon > -180.0f && lon < -25.0f;
    return lon > -120.0f && lon < -20.0f;
}

void makeMessageBlocks(TerminalState& state, const std::string& runMyCall, float latitudeDeg,
                       float longitudeDeg) {
    state.usProcedures = usProceduresAt(latitudeDeg, longitudeDeg) ? 1 : 0;
    const bool us = state.usProcedures == 1;
    state.cqText = us ? "CQ " + runMyCall + " " : "CQ";
    // Outside the US procedures a call ending in R gets a doubled roger; an empty call is tested
    // first, since back() needs a character.
    state.rogerText = (!us && !runMyCall.empty() && runMyCall.back() == 'R') ? "RR" : "R";
    state.finalRogers = us ? "R" : "RRRRRRRR";
    state.rr73Text = us ? " R73" : runMyCall + " RRRR73RRRR";
    state.callSuffix = callSuffixOf(runMyCall);
}

void setPartnerCall(TerminalState& state, const std::string& enteredCall,
                    const std::string& runMyCall) {
    // An empty entry becomes "NOCALL", so partnerCall is not empty after this.
    state.partnerCall = enteredCall.empty() ? "NOCALL" : asciiUpperCase(enteredCall);
    state.callsText = state.partnerCall + " " + runMyCall + (state.usProcedures ? " " : "");
}

std::string callsMessage(const TerminalState& state, const std::string& runMyCall) {
    return state.partnerCall + " " + runMyCall;
}

std::string reportMessage(const TerminalState& state, const std::string& runMyCall,
                          std::int16_t usSReports, std::int16_t reportRepeats) {
    const std::string& report = state.reportToSend;
    if (usSReports == 1) {
        return state.partnerCall + " S" + report + " " + runMyCall + " S" + report + " ";
    }
    return state.callsText + " " + repeated(report, repeatsOf(reportRepeats));
}

std::string rogerReportMessage(const TerminalState& state, const std::string& runMyCall,
                               std::int16_t usSReports, std::int16_t reportRepeats) {
    const std::string& report = state.reportToSend;
    if (usSReports == 1) {
        return state.partnerCall + " RS" + report + " " + runMyCall + " RS" + report + " ";
    }
    // Roger and report are repeated as one unit: "R" with report "26" and three repeats gives
    // "R26R26R26".
    return state.callsText + " " + repeated(state.rogerText + report, repeatsOf(reportRepeats));
}

std::string rogerReportMessageAfterEntry(const TerminalState& state, const std::string& runMyCall,
                                         std::int16_t usSReports, std::int16_t reportRepeats) {
    // With S reports only the roger part is sent here, without calls: report "2" gives " RS2 ".
    if (usSReports == 1) return " RS" + state.reportToSend + " ";
    return rogerReportMessage(state, runMyCall, usSReports, reportRepeats);
}

std::string finalMessage(const TerminalState& state) {
    return state.usProcedures ? state.finalRogers : state.finalRogers + state.callSuffix;
}

std::string r73Message(const TerminalState& state) {
    return state.rr73Text;
}

std::string cqMessage(const TerminalState& state, const std::string& letters,
                      const std::string& runMyCall) {
    if (letters.empty()) return state.cqText + " " + runMyCall;
    return state.cqText + asciiUpperCase(letters) + " " + runMyCall;
}

std::string freeTextMessage(const std::string& typed) {
    return typed.empty() ? "?" : asciiUpperCase(typed);
}

void applyMessage(TerminalState& state, const std::string& message, const std::string& timeString) {
    state.messageText = message;
    state.rogerReport = state.rogerText + state.reportToSend;
    if (state.phase == PHASE_TRANSMIT) {
        // Notes are appended, so lastSentText grows with each message applied while transmitting.
        state.lastSentText += " + " + timeString + " " + message;
    }
}

}  // namespace trelvik
