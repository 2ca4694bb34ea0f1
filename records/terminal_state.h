// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The terminal's records: the run values set on the starting parameter screen (or by a sked
// selection), the contact values and the period state of the control loop. All of them are
// made afresh when the program starts or restarts.

#include <cstdint>
#include <string>

namespace trelvik {

// TerminalState::phase. Other areas test it (sked editor, log, end of run).
enum class TerminalPhase : std::int16_t {
    OUTSIDE = -3,  // terminal not entered since the start
    IDLE = -2,     // entered, no message chosen
    WAITING = -1,  // message chosen, "STBY, waiting start"
    RECEIVE = 0,
    TRANSMIT = 1,
};
inline constexpr TerminalPhase PHASE_OUTSIDE = TerminalPhase::OUTSIDE;
inline constexpr TerminalPhase PHASE_IDLE = TerminalPhase::IDLE;
inline constexpr TerminalPhase PHASE_WAITING = TerminalPhase::WAITING;
inline constexpr TerminalPhase PHASE_RECEIVE = TerminalPhase::RECEIVE;
inline constexpr TerminalPhase PHASE_TRANSMIT = TerminalPhase::TRANSMIT;

// Whether the terminal is in a period: receiving or transmitting.
constexpr bool inPeriod(TerminalPhase phase) {
    return phase == PHASE_RECEIVE || phase == PHASE_TRANSMIT;
}

// Values of this run that may differ from the station file; empty at program start. The sked
// editor's Select writes skedStartTime and skedStartDate.
struct TerminalRunValues {
    std::string runMyCall;          // the call in the high-speed messages
    std::string runIdCall;          // the call of the identification; "-" for none
    float runPeriodMinutes = 0.0f;  // 0.25, 1, 2, 2.5 or 5
    bool autoSequencer = true;      // "ON"; set from the station file's on entering the terminal
    std::string skedStartTime;      // "HH:MM:SS" or empty
    std::string skedStartDate;      // "MM-DD-YYYY" on which skedStartTime is meant
    std::string qrtTime;            // "HH:MM:SS" or empty
};

struct TerminalState {
    TerminalPhase phase = PHASE_OUTSIDE;
    int periodSeconds = 150;     // the period's length: 15, 60, 120, 150 or 300
    bool manualMode = false;     // the automatic sequencer is "OFF"
    bool iStart = false;         // "Y" to "DO I START? (Y/*)": this station transmits first
    bool startAnswered = false;  // the question has been answered
    std::int16_t periodNumber = 0;
    float txStartTimer = 0.0f;
    float periodStartTimer = 0.0f;
    bool periodEnd = false;
    std::int16_t clockCode = 0;
    std::string alarmTime;
    bool alarmOn = false;
    std::string messageText;
    std::string idText;
    std::string lastSentText;
    std::string lastTxTime;
    std::string receivedText;

    // Message building blocks, made when the terminal starts.
    std::int16_t usProcedures = 0;
    std::string cqText;
    std::string rogerText;
    std::string finalRogers;
    std::string rr73Text;
    std::string callSuffix;

    // Contact values. The sked editor's Select writes partnerCall, skedInfoLine, skedIsSsb and
    // partnerLocatorKnown (with the partner locator of the path record).
    std::string partnerCall;
    std::string callsText;
    std::string reportToSend;
    std::string rogerReport;
    std::int16_t partnerLocatorKnown = 0;
    std::string skedInfoLine;
    std::int16_t skedIsSsb = 0;
    // The partner's own speed from the sked (its rxsp), which the receive side listens at;
    // 0: the own speed.
    std::int16_t partnerSpeedLpm = 0;

    // Keying edges of the last own transmit period that came later than a tenth of a dot.
    long keyingStalls = 0;
};

// The period's length in seconds: 150 for 2.5 minutes, whole minutes as they are, 15 for a
// quarter minute (and anything else below one minute).
int periodSecondsFor(float runPeriodMinutes);

}  // namespace trelvik
