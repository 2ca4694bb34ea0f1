// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "logbook/qso_log.h"
#include "platform/files/files.h"
#include "tests/terminal/terminal_fixture.h"

namespace trelvik {
namespace {

// Checks the text log of a run at two levels: the functions that build single lines and count
// bursts, then the writers that append those lines to a file. The file tests set the run's phase,
// period number and texts by hand, call writePeriodLog or writeEndOfRunLog, and compare the whole
// file. The order under test is header, received line, sent line, and at the end of a run the end
// line. The header depends on logHeaderWritten, which is carried in records from one write to the
// next.
TEST(QsoLog, LineKinds) {
    // The date goes in as month-day-year and comes out as day-month-year: 12-05-1996 is 5
    // December.
    EXPECT_EQ(logHeaderLine("12-05-1996"),
              "-----------------05-12-1996-Trelvik v4.4 -------------------\r\n");
    EXPECT_EQ(logReceivedLine("ef2gh+26"), std::string(13, ' ') + "R ef2gh+26\r\n");
    EXPECT_EQ(logSentLine("12:05:00", 1, "EF2GH AB1CD"), "12:05:00 p1  T EF2GH AB1CD\r\n");
    EXPECT_EQ(logSentLine("12:05:00", 12, "X"), "12:05:00 p12 T X\r\n");
    EXPECT_EQ(logSentLine("12:05:00", 123, "X"), "12:05:00 p123T X\r\n");
    // The period number has three columns, so the T normally stands after 13 characters. A fourth
    // digit leaves no room, and the T moves to a new line behind 13 spaces, in the same column as
    // the R of received lines.
    EXPECT_EQ(logSentLine("12:05:00", 1234, "X"),
              "12:05:00 p1234\r\n" + std::string(13, ' ') + "T X\r\n");
    QsoLogCounters counters;
    counters.burstCount = 3;
    counters.pingCount = 7;
    // 12.37 is printed as 12.3: the second decimal is cut off, where rounding would give 12.4.
    counters.longestBurstSec = 12.37f;
    EXPECT_EQ(
        logEndLine(EndOfRunKind::ABORTED, "21:14:07", counters),
        "               PROGRAM ABORTED   @21:14:07 QSO:     , 3 B  7 P S   12.3  seconds\r\n");
    counters = QsoLogCounters{};
    // A value below one is printed without its leading zero, as .5.
    counters.longestBurstSec = 0.5f;
    EXPECT_EQ(logEndLine(EndOfRunKind::RESTARTED, "01:02:03", counters),
              "               PROGRAM RESTARTED @01:02:03 QSO:     , 0 B  0 P S   .5  seconds\r\n");
}

TEST(QsoLog, BurstStatistics) {
    QsoLogCounters counters;
    countReceivedBurst(counters, 9, 1000);   // 9 ms: a ping
    countReceivedBurst(counters, 10, 1000);  // 10 ms: a burst
    countReceivedBurst(counters, 40, 1000);
    EXPECT_EQ(counters.pingCount, 1);
    EXPECT_EQ(counters.burstCount, 2);
    // The longest burst comes from the third call: 40 * 0.053 = 2.12.
    EXPECT_FLOAT_EQ(counters.longestBurstSec, 40.0f * 0.053f);
}

// GoogleTest wants one fixture class per suite, so tests that need the terminal fixture cannot
// share the name QsoLog with the plain tests above.
class QsoLogFile : public test::TerminalFixture {};

TEST_F(QsoLogFile, FirstPeriodRulesForBothStartChoices) {
    // Nothing received before the first period: a station that transmits first writes no
    // received line with it.
    for (const char* start : {"Y", "N"}) {
        std::filesystem::remove(logPath());
        // Both the file and this flag must be reset for each start choice; with the flag still
        // set, the second pass would write no header.
        records.logHeaderWritten = false;
        records.state.phase = PHASE_TRANSMIT;
        // Comparing through std::string compares the text; two char pointers would compare
        // addresses.
        records.state.iStart = std::string(start) == "Y";
        records.state.periodNumber = 1;
        records.state.lastTxTime = "12:05:00";
        records.state.lastSentText = "EF2GH AB1CD";
        records.state.receivedText.clear();
        writePeriodLog(console, records, 1, errors);
        records.state.periodNumber = 2;
        // From the second period on, the received line is written for both choices and stands
        // before the sent line. lastTxTime is not changed, so both sent lines show 12:05:00.
        records.state.receivedText = "ef2gh";
        writePeriodLog(console, records, 1, errors);
        const std::string header =
            "-----------------24-12-2026-Trelvik v4.4 -------------------\r\n";
        const std::string received = std::string(13, ' ') + "R ef2gh\r\n";
        std::string expected = header;
        // With iStart false, the first period gets a received line even though its text is empty.
        if (std::string(start) != "Y") expected += std::string(13, ' ') + "R \r\n";
        expected += "12:05:00 p1  T EF2GH AB1CD\r\n" + received + "12:05:00 p2  T EF2GH AB1CD\r\n";
        EXPECT_EQ(logText(), expected) << start;
    }
}

TEST_F(QsoLogFile, TextEnteredBeforeTheFirstPeriodIsLoggedWithIt) {
    records.state.phase = PHASE_TRANSMIT;
    records.state.iStart = true;
    records.state.periodNumber = 1;
    records.state.lastTxTime = "12:05:00";
    records.state.lastSentText = "EF2GH AB1CD";
    // With iStart true, the received line of period 1 is left out only while there is no text;
    // here there is some, so it is written.
    records.state.receivedText = "ef2gh";
    writePeriodLog(console, records, 1, errors);
    EXPECT_EQ(logText(), "-----------------24-12-2026-Trelvik v4.4 -------------------\r\n" +
                             std::string(13, ' ') + "R ef2gh\r\n12:05:00 p1  T EF2GH AB1CD\r\n");
}

TEST_F(QsoLogFile, NothingWithTheLogOffOrBeforeAPeriod) {
    records.state.phase = PHASE_TRANSMIT;
    records.state.periodNumber = 1;
    // The phase and period would allow a line here, so the 0 for the log setting alone must stop
    // it. The next call has the log on and is stopped by the waiting phase.
    writePeriodLog(console, records, 0, errors);
    records.state.phase = PHASE_WAITING;
    writePeriodLog(console, records, 1, errors);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST_F(QsoLogFile, EndOfRunLines) {
    // Alt+X before any counted period writes nothing; Ctrl+R writes the received and end lines,
    // after the header as the first lines of the run.
    records.state.phase = PHASE_IDLE;
    records.state.periodNumber = 0;
    writeEndOfRunLog(console, records, 1, errors, EndOfRunKind::ABORTED);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
    writeEndOfRunLog(console, records, 1, errors, EndOfRunKind::RESTARTED);
    EXPECT_EQ(
        logText(),
        "-----------------24-12-2026-Trelvik v4.4 -------------------\r\n" + std::string(13, ' ') +
            "R \r\n" +
            "               PROGRAM RESTARTED @12:04:00 QSO:     , 0 B  0 P S   0  seconds\r\n");
    // Inside a transmit period the sent line comes before the end line; the run's header was
    // written with its first period.
    std::filesystem::remove(logPath());
    // Set by hand so that the new file gets no header, as if the first period of this run had
    // already written it.
    records.logHeaderWritten = true;
    records.state.phase = PHASE_TRANSMIT;
    records.state.periodNumber = 3;
    // The sent line shows this stored time, while the end line takes 12:04:00 from the clock.
    records.state.lastTxTime = "12:00:00";
    records.state.lastSentText = "RRRRRRRRCD";
    writeEndOfRunLog(console, records, 1, errors, EndOfRunKind::ABORTED);
    EXPECT_EQ(
        logText(),
        std::string(13, ' ') + "R \r\n" + "12:00:00 p3  T RRRRRRRRCD\r\n" +
            "               PROGRAM ABORTED   @12:04:00 QSO:     , 0 B  0 P S   0  seconds\r\n");
    // Never entered: nothing.
    std::filesystem::remove(logPath());
    // Period number 3 is still set, so the phase alone keeps this restart out of the log, although
    // a restart from PHASE_IDLE with period 0 was logged above.
    records.state.phase = PHASE_OUTSIDE;
    writeEndOfRunLog(console, records, 1, errors, EndOfRunKind::RESTARTED);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST_F(QsoLogFile, AFailedWriteGoesToTheErrorHandler) {
    // No header has been written yet, so the failing write is the one that carries it.
    records.state.phase = PHASE_TRANSMIT;
    records.state.periodNumber = 2;
    injectWriteFailure(ENOSPC);
    writePeriodLog(console, records, 1, errors);
    injectWriteFailure(0);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0], ERR_DISK_FULL);
    // The Alt+X traps are on again.
    EXPECT_EQ(pc.keyboard.trapState(TRAP_ALT_X_FIRST), TrapState::ON);
    // The header was lost with the lines: the next write brings it.
    records.state.periodNumber = 3;
    writePeriodLog(console, records, 1, errors);
    // rfind with position 0 matches only at the start of the text, so this checks what the file
    // begins with.
    EXPECT_EQ(logText().rfind("-----------------24-12-2026-Trelvik v4.4 ", 0), 0u) << logText();
}

}  // namespace
}  // namespace trelvik
