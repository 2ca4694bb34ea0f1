// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/ping_journal.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/files/files.h"

namespace trelvik {

namespace {

std::string figure(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A tab or line break inside a field would split the row. Each is replaced one for one, so text
// and marks stay aligned. The unsigned cast keeps bytes above 127 from counting as negative and
// being blanked.
std::string cleaned(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    return text;
}

}  // namespace

// The nine names must stay in the order in which journalLine writes its fields.
std::string journalHeader() {
    return "utc\tperiod\tkind\tseconds\tsnr_db\ttone_hz\tlpm\ttext\tmarks\n";
}

std::string isoUtc(std::int64_t utcMicros) {
    using namespace std::chrono;
    const sys_time<microseconds> at{microseconds{utcMicros}};
    // Rounds down to midnight even before 1970, so the time within the day is never negative.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    // Cuts off the microseconds rather than rounding: 31.250900 s is written as 31.250, and
    // 59.999900 can't become 60.
    const auto inDay = duration_cast<milliseconds>(at - day).count();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long long>(inDay / 3600000),
                  static_cast<long long>(inDay / 60000 % 60),
                  static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
    return text;
}

std::string journalLine(const JournalRow& row) {
    // Other rows leave the signal figure empty but keep its tab, so later columns don't shift.
    const bool ping = row.kind == "ping";
    return isoUtc(row.utcMicros) + "\t" + std::to_string(row.period) + "\t" + row.kind + "\t" +
           figure(row.seconds, 3) + "\t" + (ping ? figure(row.snrDb, 1) : std::string()) + "\t" +
           figure(row.toneHz, 1) + "\t" + figure(row.lpm, 0) + "\t" + cleaned(row.text) + "\t" +
           cleaned(row.marks) + "\n";
}

std::vector<JournalRow> periodRows(std::int64_t startUtcMicros, int period,
                                   const PeriodPings& pings, const PeriodCopy& copy,
                                   double heardSeconds, double lpm) {
    std::vector<JournalRow> rows;
    for (const Ping& p : pings.pings) {
        JournalRow row;
        // The cast truncates, so adding 0.5 rounds to the nearest microsecond.
        row.utcMicros = startUtcMicros + static_cast<std::int64_t>(p.startSeconds * 1e6 + 0.5);
        row.period = period;
        row.kind = "ping";
        row.seconds = p.lengthSeconds;
        row.snrDb = p.peakSnrDb;
        row.toneHz = p.toneHz;
        row.lpm = p.lpm > 0.0 ? p.lpm : lpm;
        row.text = p.text;
        // One mark per character of text; where the uncertain flags run out, the character counts
        // as certain.
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            row.marks.push_back(i < p.uncertain.size() && p.uncertain[i] ? '?' : '.');
        }
        rows.push_back(std::move(row));
    }
    // The copy's row is added even when there were no pings, so each period leaves at least one
    // row.
    JournalRow row;
    row.utcMicros = startUtcMicros;
    row.period = period;
    row.kind = "copy";
    row.seconds = heardSeconds;
    row.toneHz = pings.toneHz;
    row.lpm = pings.agreedLpm > 0.0 ? pings.agreedLpm : lpm;
    row.text = copy.text();
    row.marks = copy.confidenceMarks();
    rows.push_back(std::move(row));
    return rows;
}

int appendJournalRows(const std::filesystem::path& path, const std::vector<JournalRow>& rows) {
    int first = 0;
    for (const JournalRow& row : rows) {
        std::error_code ec;
        // Asked again for each row: once the first is written the header isn't repeated, but if
        // that write left no file, the next row brings it.
        const bool fresh =
            !std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0;
        // Header and row go in one call, so the header isn't appended by itself.
        const int error = appendToFile(path, (fresh ? journalHeader() : "") + journalLine(row));
        // Later errors don't replace the first, and the loop goes on to the remaining rows.
        if (error != 0 && first == 0) first = error;
    }
    return first;
}

}  // namespace trelvik
