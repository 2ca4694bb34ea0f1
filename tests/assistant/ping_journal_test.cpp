// SPDX-License-Identifier: GPL-3.0-or-later
// pings.tsv: a row per ping and per period's copy, under one header, appended a row at a time.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "assistant/ping_journal.h"
#include "platform/files/files.h"
#include "testing/file_bytes.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// One ping and a one-column copy, the least that gives a row of each kind. Only the period number
// varies between calls; the start time stays the same.
std::vector<JournalRow> samplePeriod(int period) {
    PeriodPings pings;
    pings.toneHz = 800.0;
    Ping p;
    p.startSeconds = 2.25;
    // 0.8125 is exact in binary and lies halfway between two three-decimal values; the row expects
    // 0.812.
    p.lengthSeconds = 0.8125;
    p.peakSnrDb = 17.46;
    p.toneHz = 801.3;
    p.text = "EF\t2";
    // One flag per character of the text; the third belongs to the tab, hence the marks "..?.".
    p.uncertain = {false, false, true, false};
    pings.pings = {p};
    PeriodCopy copy;
    CopyColumn c;
    c.votes['E'] = 2.0f;
    copy.columns = {c};
    // 2026-12-24 12:07:30 UT
    return periodRows(1798114050000000LL, period, pings, copy, 14.5, 1000.0);
}

TEST(PingJournal, RowsOfAPeriodUnderOneHeader) {
    EXPECT_EQ(isoUtc(1798114050250000LL), "2026-12-24T12:07:30.250Z");
    const std::vector<JournalRow> rows = samplePeriod(7);
    ASSERT_EQ(rows.size(), 2u);
    // The ping's time is the period's start plus its own offset: 12:07:30 + 2.25 s = 12:07:32.250.
    EXPECT_EQ(journalLine(rows[0]),
              "2026-12-24T12:07:32.250Z\t7\tping\t0.812\t17.5\t801.3\t1000\tEF 2\t..?.\n")
        << "a tab in the text would shift the columns";
    // The copy's row carries the period's start, the 14.5 passed in as seconds and the period's
    // own tone; its SNR field stays empty.
    EXPECT_EQ(journalLine(rows[1]),
              "2026-12-24T12:07:30.000Z\t7\tcopy\t14.500\t\t800.0\t1000\tE\t9\n");

    std::random_device seed;
    const fs::path dir = fs::temp_directory_path() / ("trelvik-journal-" + std::to_string(seed()));
    fs::create_directories(dir);
    const fs::path file = dir / PING_JOURNAL_FILE;
    ASSERT_EQ(appendJournalRows(file, rows), 0);
    ASSERT_EQ(appendJournalRows(file, samplePeriod(9)), 0);
    const std::string text = test::fileBytes(file);
    EXPECT_EQ(text.rfind(journalHeader(), 0), 0u);
    // Searching from offset 1 skips the header already found at 0.
    EXPECT_EQ(text.find(journalHeader(), 1), std::string::npos) << "one header";
    // One header and two appends of two rows: 1 + 2 + 2 = 5.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);

    // A full disk loses the row being written and nothing else: the file stays as it was.
    injectWriteFailure(ENOSPC);
    EXPECT_NE(appendJournalRows(file, samplePeriod(11)), 0);
    injectWriteFailure(0);
    EXPECT_EQ(test::fileBytes(file), text);
    // Appending must work again after the failure, with the earlier bytes still in front.
    ASSERT_EQ(appendJournalRows(file, samplePeriod(13)), 0);
    EXPECT_EQ(test::fileBytes(file).substr(0, text.size()), text);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace trelvik
