// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// pings.tsv in the station folder: what was received, a row for each ping and one for each
// receive period's copy, tab-separated under a header line. A third writer beside ms-log.txt
// and trelvik.adi; it appends a row at a time, so a full disk loses the row being written and
// nothing before it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assistant/period_copy.h"
#include "receive/ping.h"

namespace trelvik {

inline constexpr const char* PING_JOURNAL_FILE = "pings.tsv";

struct JournalRow {
    std::int64_t utcMicros = 0;  // the ping's start; the period's start for its copy
    int period = 0;
    std::string kind;  // "ping" or "copy"
    double seconds = 0.0;
    double snrDb = 0.0;  // pings only
    double toneHz = 0.0;
    double lpm = 0.0;
    std::string text;
    std::string marks;  // per character of text: "?" uncertain, "." certain; for a copy 0-9
};

// "utc\tperiod\tkind\tseconds\tsnr_db\ttone_hz\tlpm\ttext\tmarks\n"
std::string journalHeader();
// One line; "utc" in ISO 8601 with milliseconds ("2026-12-24T12:07:31.250Z"), control
// characters of text as blanks.
std::string journalLine(const JournalRow& row);
// "YYYY-MM-DDTHH:MM:SS.mmmZ"
std::string isoUtc(std::int64_t utcMicros);

// The rows of one receive period: its pings in time order, then its copy. lpm is the told speed,
// for pings that carry none of their own and a copy whose pings agree on none.
std::vector<JournalRow> periodRows(std::int64_t startUtcMicros, int period,
                                   const PeriodPings& pings, const PeriodCopy& copy,
                                   double heardSeconds, double lpm);

// Appends the rows one by one (the header first when the file is new or empty). 0, or the
// classic error number of the first row that could not be written; the rows after it are
// still tried.
int appendJournalRows(const std::filesystem::path& path, const std::vector<JournalRow>& rows);

}  // namespace trelvik
