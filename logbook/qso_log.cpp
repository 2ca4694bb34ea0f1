// SPDX-License-Identifier: GPL-3.0-or-later

#include "logbook/qso_log.h"

#include <cmath>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "records/terminal_records.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Builds the lines of the text log and appends them, once for each logged period and once at the
// end of a run. The line functions return finished text, and the two write functions choose the
// lines that the run's state calls for. Both go through appendLog(), which puts a due header and
// any new problem notes in front and marks them as written only after the append has succeeded.
// Burst counters are filled separately by countReceivedBurst() and printed in the end line.
// recordsFromMsLog() reads this layout back, so texts and columns must agree with it.
constexpr const char* LINE_END = "\r\n";
constexpr std::size_t TAB_COLUMN = 14;

// Pads with blanks so that the next character stands at column 14; a line already past it
// is ended first.
void tabTo14(std::string& text) {
    const std::size_t lineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    // Columns count from 1. "12:34:56 p7" has 11 characters, so the next column is 12 and two
    // blanks follow; after 14 characters the next column is 15, and a new line gets 13 blanks.
    std::size_t column = text.size() - lineStart + 1;
    if (column > TAB_COLUMN) {
        text += LINE_END;
        column = 1;
    }
    text.append(TAB_COLUMN - column, ' ');
}

// The lines of one write, the header first when the run has not written one yet; a failed
// write loses them all, the header too.
void appendLog(Console& console, TerminalRecords& terminal, bool header, const std::string& text,
               ErrorHandler& errors) {
    // Asks for the header until a write succeeds, so a run whose first write failed still gets one
    // later.
    header = header || !terminal.logHeaderWritten;
    // Lines that claim transmissions the line never keyed come after the note that says so.
    const bool keyingNote = !terminal.keyingProblem.empty() && !terminal.keyingProblemLogged;
    const bool pttNote = !terminal.pttProblem.empty() && !terminal.pttProblemLogged;
    const std::string lines =
        (header ? logHeaderLine(console.dateString()) : "") +
        (keyingNote ? logKeyingProblemLine(terminal.keyingProblemTime, terminal.keyingProblem)
                    : "") +
        (pttNote ? logPttProblemLine(terminal.pttProblemTime, terminal.pttProblem) : "") + text;
    const int error = appendToFile(resolveFile(QSO_LOG_FILE), lines);
    if (error != 0) {
        errors.handleRunTimeError(error);
        // The flags stay unset, so the header and the notes come again with the next write; the
        // text of this one is not kept.
        return;
    }
    if (header) terminal.logHeaderWritten = true;
    if (keyingNote) terminal.keyingProblemLogged = true;
    if (pttNote) terminal.pttProblemLogged = true;
}

// The Alt+X traps stay stopped while a log line is written, also when the write fails.
class AltXStopped {
  public:
    explicit AltXStopped(Keyboard& keyboard) : keyboard_(keyboard) {
        for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
            // Only traps that are on are stopped and remembered; otherwise the destructor would
            // switch on one that was off.
            wasOn_[trap - TRAP_ALT_X_FIRST] = keyboard.trapState(trap) == TrapState::ON;
            if (wasOn_[trap - TRAP_ALT_X_FIRST]) keyboard.keyTrapStop(trap);
        }
    }
    ~AltXStopped() {
        for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
            if (wasOn_[trap - TRAP_ALT_X_FIRST]) keyboard_.keyTrapOn(trap);
        }
    }
    AltXStopped(const AltXStopped&) = delete;
    AltXStopped& operator=(const AltXStopped&) = delete;

  private:
    Keyboard& keyboard_;
    bool wasOn_[4] = {};
};

}  // namespace

std::string logHeaderLine(const std::string& dateString) {
    // The clock's MM-DD-YYYY is logged as DD-MM-YYYY.
    std::string date = dateString;
    // "05-17-2031" becomes "17-05-2031"; a string of another length goes in unchanged.
    if (dateString.size() == 10) {
        date = dateString.substr(3, 2) + "-" + dateString.substr(0, 2) + dateString.substr(5);
    }
    return "-----------------" + date + "-Trelvik v4.4 -------------------" + LINE_END;
}

std::string logReceivedLine(const std::string& receivedText) {
    std::string line;
    tabTo14(line);
    return line + "R " + receivedText + LINE_END;
}

std::string logSentLine(const std::string& lastTxTime, std::int16_t periodNumber,
                        const std::string& lastSentText) {
    std::string line = lastTxTime + " p" + std::to_string(periodNumber);
    // From period 1000 on the prefix has 14 characters, so the "T" moves to the next line, which
    // recordsFromMsLog() allows for.
    tabTo14(line);
    return line + "T " + lastSentText + LINE_END;
}

std::string logEndLine(EndOfRunKind kind, const std::string& timeString,
                       const QsoLogCounters& counters) {
    // Cut down to tenths, not rounded: 2.59 is shown as 2.5.
    const float longest = std::floor(counters.longestBurstSec * 10.0f) / 10.0f;
    // The padding keeps the "@" in one column for both kinds, and recordsFromMsLog() reads the
    // time right after it.
    return std::string("               ") +
           (kind == EndOfRunKind::ABORTED ? "PROGRAM ABORTED   @" : "PROGRAM RESTARTED @") +
           timeString + " QSO:     ," + numberText(static_cast<long>(counters.burstCount)) + "B " +
           numberText(static_cast<long>(counters.pingCount)) + "P S  " + numberText(longest) +
           " seconds" + LINE_END;
}

std::string logStallLine(long keyingStalls) {
    std::string line;
    tabTo14(line);
    return line + "! keying stalls:" + numberText(keyingStalls) + LINE_END;
}

std::string logKeyingProblemLine(const std::string& timeString, const std::string& problem) {
    return "               NOT KEYED         @" + timeString + " " + problem + LINE_END;
}

std::string logPttProblemLine(const std::string& timeString, const std::string& problem) {
    return "               PTT NOT OFF       @" + timeString + " " + problem + LINE_END;
}

void countReceivedBurst(QsoLogCounters& counters, std::size_t length, std::int16_t msSpeedLpm) {
    // A speed of zero or less is replaced by 1, which keeps the division defined.
    const float lpm = msSpeedLpm > 0 ? static_cast<float>(msSpeedLpm) : 1.0f;
    const float durationMs = static_cast<float>(length) / lpm * 1000.0f;
    // Ten characters at speed 1000 give 10 and count as a burst, eight give 8 and count as a ping.
    if (durationMs > 9.0f) {
        ++counters.burstCount;
    } else {
        ++counters.pingCount;
    }
    if (durationMs * 0.053f > counters.longestBurstSec) {
        counters.longestBurstSec = durationMs * 0.053f;
    }
}

void writePeriodLog(Console& console, TerminalRecords& terminal, std::int16_t msLogOn,
                    ErrorHandler& errors) {
    AltXStopped stopped(console.pc().keyboard);
    const TerminalState& state = terminal.state;
    if (msLogOn == 0 || !inPeriod(state.phase)) return;
    std::string text;
    // Text entered before the first own period of a station that transmits first is logged
    // with that period.
    if ((state.periodNumber == 1 && !state.iStart) || state.periodNumber > 1 ||
        !state.receivedText.empty()) {
        text += logReceivedLine(state.receivedText);
    }
    text += logSentLine(state.lastTxTime, state.periodNumber, state.lastSentText);
    if (state.keyingStalls > 0) text += logStallLine(state.keyingStalls);
    // The first period asks for a header even when logHeaderWritten is already set.
    appendLog(console, terminal, state.periodNumber == 1, text, errors);
}

void writeEndOfRunLog(Console& console, TerminalRecords& terminal, std::int16_t msLogOn,
                      ErrorHandler& errors, EndOfRunKind kind) {
    const TerminalState& state = terminal.state;
    if (msLogOn == 0 || state.phase == PHASE_OUTSIDE) return;
    // An abort before the first period with nothing received writes no line; a restart is logged
    // even then.
    if (kind == EndOfRunKind::ABORTED && state.periodNumber == 0 && state.receivedText.empty()) {
        return;
    }
    std::string text = logReceivedLine(state.receivedText);
    if (state.phase == PHASE_TRANSMIT) {
        text += logSentLine(state.lastTxTime, state.periodNumber, state.lastSentText);
    }
    text += logEndLine(kind, console.timeString(), terminal.logCounters);
    // No header is forced here, but appendLog() still adds one when none has been written.
    appendLog(console, terminal, false, text, errors);
}

}  // namespace trelvik
