// SPDX-License-Identifier: GPL-3.0-or-later
// ms-log.txt turned into station-log records: one a run that worked a partner, with the calls,
// reports, dates and times the text log holds.

#include "logbook/adif_from_ms_log.h"

#include <gtest/gtest.h>

#include <map>

#include "logbook/qso_log.h"
#include "records/qso_log_counters.h"

namespace trelvik {
namespace {

using Fields = std::map<std::string, std::string>;

Fields fieldsOf(const AdifRecord& record) {
    Fields fields;
    for (const AdifField& field : record) {
        if (isAdifString(field.value)) fields[field.name] = field.value;
    }
    return fields;
}

TEST(AdifFromMsLog, EachRunThatWorkedAPartnerGivesOneRecord) {
    const QsoLogCounters counters;
    // Written with the log's own line makers, so the test follows the log's format.
    const std::string log =
        logHeaderLine("12-24-2026") + logSentLine("12:05:00", 1, "EF2GH AB1CD") +
        logReceivedLine("ef2gh ab1cd 272727") +
        logSentLine("12:10:00", 2, "EF2GH AB1CD 262626 + 12:10:40 EF2GH AB1CD R26R26R26") +
        logReceivedLine("r27r27+rrrr") + logSentLine("12:15:00", 3, "RRRRRRRRCD") +
        logReceivedLine("") + logSentLine("12:20:00", 4, "AB1CD RRRR73RRRR") +
        logEndLine(EndOfRunKind::ABORTED, "12:21:02", counters) +
        // A CQ that nobody answered: no record.
        logHeaderLine("12-24-2026") + logSentLine("13:00:00", 1, "CQ AB1CD") +
        logEndLine(EndOfRunKind::RESTARTED, "13:01:00", counters) +
        // Over midnight, US S-reports, a period number that pushes the "T" to the next line.
        logHeaderLine("12-31-2026") + logSentLine("23:58:00", 1, "IJ3KL S5 AB1CD S5 ") +
        logReceivedLine("rs4 rs4") + logSentLine("00:00:30", 1000, "IJ3KL RS5 AB1CD RS5 ") +
        logEndLine(EndOfRunKind::ABORTED, "00:01:10", counters);
    const std::vector<AdifRecord> records = recordsFromMsLog(log);
    ASSERT_EQ(records.size(), 2u);
    const Fields first = {
        {"CALL", "EF2GH"},
        {"QSO_DATE", "20261224"},
        {"TIME_ON", "120500"},
        {"TIME_OFF", "122102"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"RST_SENT", "26"},
        {"RST_RCVD", "27"},
        {"STATION_CALLSIGN", "AB1CD"},
        {"COMMENT", "MS CW, 4 own periods"},
    };
    EXPECT_EQ(fieldsOf(records[0]), first);
    const Fields second = {
        {"CALL", "IJ3KL"},
        {"QSO_DATE", "20261231"},
        {"TIME_ON", "235800"},
        {"QSO_DATE_OFF", "20270101"},
        {"TIME_OFF", "000110"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"RST_SENT", "S5"},
        {"RST_RCVD", "S4"},
        {"STATION_CALLSIGN", "AB1CD"},
        {"COMMENT", "MS CW, 2 own periods"},
    };
    EXPECT_EQ(fieldsOf(records[1]), second);
}

TEST(AdifFromMsLog, WhatTheLogDoesNotHoldIsLeftOut) {
    // No header (the log began in the middle of a run) and no end line (the program was
    // stopped): no date, the last own period's time as the end; a garbled line is passed over.
    const std::string log =
        "12:05:00 p3  T EF2GH NOCALL\r\n"
        "garbage \xC4\xC4 line\r\n"
        "12:10:00 p4  T EF2GH NOCALL 262626\r\n";
    const std::vector<AdifRecord> records = recordsFromMsLog(log);
    ASSERT_EQ(records.size(), 1u);
    const Fields expected = {
        {"CALL", "EF2GH"},
        {"TIME_ON", "120500"},
        {"TIME_OFF", "121000"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"RST_SENT", "26"},
        {"COMMENT", "MS CW, 2 own periods"},
    };
    EXPECT_EQ(fieldsOf(records[0]), expected);
    EXPECT_TRUE(recordsFromMsLog("").empty());
    EXPECT_TRUE(recordsFromMsLog(logHeaderLine("12-24-2026")).empty());
}

TEST(AdifFromMsLog, ImpossibleTimesOfDamagedLinesArePassedOver) {
    // As a bad header date is: the line is no period and no end, and no record takes its time.
    const QsoLogCounters counters;
    for (const char* bad : {"99:99:99", "24:00:00", "12:60:00", "12:05:60", "1a:05:00"}) {
        SCOPED_TRACE(bad);
        const std::string log = logHeaderLine("12-24-2026") + logSentLine(bad, 1, "EF2GH AB1CD") +
                                logSentLine("12:10:00", 2, "EF2GH AB1CD 262626") +
                                logEndLine(EndOfRunKind::ABORTED, bad, counters);
        const std::vector<AdifRecord> records = recordsFromMsLog(log);
        ASSERT_EQ(records.size(), 1u);
        const Fields fields = fieldsOf(records[0]);
        EXPECT_EQ(fields.at("TIME_ON"), "121000");
        EXPECT_EQ(fields.at("TIME_OFF"), "121000");
        EXPECT_EQ(fields.at("COMMENT"), "MS CW, 1 own periods");
        EXPECT_EQ(fields.count("QSO_DATE_OFF"), 0u);
    }
    // The edges of the day are times.
    const std::string log = logHeaderLine("12-24-2026") +
                            logSentLine("23:59:59", 1, "EF2GH AB1CD") +
                            logSentLine("00:00:00", 2, "EF2GH AB1CD 262626");
    const std::vector<AdifRecord> records = recordsFromMsLog(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(fieldsOf(records[0]).at("TIME_ON"), "235959");
    EXPECT_EQ(fieldsOf(records[0]).at("TIME_OFF"), "000000");
}

}  // namespace
}  // namespace trelvik
