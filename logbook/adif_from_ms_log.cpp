// SPDX-License-Identifier: GPL-3.0-or-later

#include "logbook/adif_from_ms_log.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "logbook/report_form.h"
#include "platform/text/ascii.h"
#include "records/contact_values.h"

namespace trelvik {

namespace {

// Reads a text log line by line and gathers one Run at a time, which becomes an ADIF record when
// the run ends. A header line, an abort or restart line, or the end of the text closes the run
// through finish(), which also clears it. Between those, received lines supply the report
// received, while sent lines supply the times, the count of own periods and, through the message
// parser, the calls and the report sent. The times carry no date, so midnights are counted from
// the order of the lines, which must be read from first to last.
constexpr const char* HEADER_START = "-----------------";
// The whole line is compared with this text, so it has to stay equal to what logHeaderLine() in
// logbook/qso_log.cpp writes, the version included.
constexpr const char* HEADER_END = "-Trelvik v4.4 -------------------";

struct Run {
    std::chrono::sys_days date{};
    bool dated = false;
    int dayOffset = 0;  // midnights passed since the header's date
    std::string firstTime;
    int startOffset = 0;
    std::string lastTime;
    std::string endTime;
    int ownPeriods = 0;
    std::string partner;
    std::string myCall;
    std::string reportSent;
    std::string reportReceived;
};

// Returns -1 when either character is no digit; the caller makes sure that both positions exist.
int twoDigitsAt(const std::string& text, std::size_t at) {
    if (!isAsciiDigit(text[at]) || !isAsciiDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "HH:MM:SS" of a time of day: a damaged line's "99:99:99" is no time.
bool isTime(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    const int hours = twoDigitsAt(text, 0);
    const int minutes = twoDigitsAt(text, 3);
    const int seconds = twoDigitsAt(text, 6);
    return hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60;
}

// Rogers with a 73 in them ("RRRR73RRRR", "R73"): the 73 message, not a call.
bool isRogers73(const std::string& token) {
    std::string rest;
    for (char c : token) {
        if (c != 'R') rest += c;
    }
    return rest == "73";
}

// A call sign as the messages carry it: letters, digits and "/", with a digit and a letter.
bool isCall(const std::string& token) {
    if (token.size() < 3 || token.size() > 12 || token.rfind("CQ", 0) == 0 || isRogers73(token)) {
        return false;
    }
    bool digit = false;
    bool letter = false;
    for (char c : token) {
        if (isAsciiDigit(c)) {
            digit = true;
        } else if (isAsciiUpper(c)) {
            letter = true;
        } else if (c != '/') {
            return false;
        }
    }
    // A report may consist of letters and digits too, so a token that reportFormIn() recognizes is
    // refused as a call.
    return digit && letter && reportFormIn(token).empty();
}

std::vector<std::string> tokensOf(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

// One message of a sent line: "EF2GH AB1CD 262626" names the partner, the own call and the
// report; other messages (rogers, 73, CQ) leave what is known. The 73 message
// "AB1CD RRRR73RRRR" begins with the own call.
void noteSentMessage(Run& run, const std::string& message) {
    const std::vector<std::string> tokens = tokensOf(message);
    if (tokens.size() < 2 || !isCall(tokens[0]) || isRogers73(tokens[1])) return;
    std::string rest;
    std::size_t next = 1;
    while (next < tokens.size() && !reportFormIn(tokens[next]).empty()) ++next;  // US "S5"
    if (next < tokens.size() && isCall(tokens[next])) {
        run.myCall = tokens[next];
    }
    run.partner = tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        // For "EF2GH AB1CD 262626" next is 1, so only "262626" is searched for a report and the
        // digits of the calls stay out.
        if (i != next) rest += tokens[i] + " ";
    }
    if (const std::string report = reportFormIn(rest); !report.empty()) run.reportSent = report;
}

// The sent line's text: the first message, then " + HH:MM:SS message" for each change.
void noteSentText(Run& run, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find(" + ", start);
        // A " + " with no valid time after it belongs to the message, so the search goes on from
        // the next character.
        while (plus != std::string::npos && !isTime(text.substr(plus + 3, 8))) {
            plus = text.find(" + ", plus + 1);
        }
        noteSentMessage(run, text.substr(start, plus == std::string::npos ? plus : plus - start));
        if (plus == std::string::npos) return;
        start = plus + 3 + 8;
    }
}

// Counts a midnight when a time comes before the last one.
void passTime(Run& run, const std::string& time) {
    // Fixed-width "HH:MM:SS" strings sort as the times do: "00:00:30" after "23:59:30" adds a day,
    // while an equal time adds none.
    if (!run.lastTime.empty() && time < run.lastTime) ++run.dayOffset;
    run.lastTime = time;
}

std::string dateText(const Run& run, int offset) {
    if (!run.dated) return {};
    // Adding the days to a sys_days value carries correctly over the ends of months and years.
    const std::chrono::year_month_day day{run.date + std::chrono::days{offset}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string timeText(const std::string& time) {
    return time.empty() ? std::string() : time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
}

// Stores a record only for a run with an own period and a partner, but clears the run in every
// case, so that its date, calls and reports cannot reach the next one.
void finish(Run& run, std::vector<AdifRecord>& records) {
    if (run.ownPeriods > 0 && !run.partner.empty() && run.partner != "NOCALL") {
        // Without a readable end time, the time of the last sent period stands in.
        const std::string stopTime = run.endTime.empty() ? run.lastTime : run.endTime;
        const std::string startDate = dateText(run, run.startOffset);
        const std::string stopDate = dateText(run, run.dayOffset);
        records.push_back({
            {"CALL", run.partner},
            {"QSO_DATE", startDate},
            {"TIME_ON", timeText(run.firstTime)},
            {"QSO_DATE_OFF", stopDate != startDate ? stopDate : std::string()},
            {"TIME_OFF", timeText(stopTime)},
            {"MODE", "CW"},
            {"PROP_MODE", "MS"},
            {"RST_SENT", run.reportSent},
            {"RST_RCVD", run.reportReceived},
            {"STATION_CALLSIGN", run.myCall},
            {"COMMENT", "MS CW, " + std::to_string(run.ownPeriods) + " own periods"},
        });
    }
    run = Run{};
}

bool readHeaderDate(const std::string& line, std::chrono::sys_days& date) {
    const std::size_t prefix = std::string(HEADER_START).size();
    if (line.rfind(HEADER_START, 0) != 0 || line.size() != prefix + 10 + std::strlen(HEADER_END) ||
        line.compare(prefix + 10, std::string::npos, HEADER_END) != 0) {
        return false;
    }
    unsigned day = 0;
    unsigned month = 0;
    int year = 0;
    // The length test above leaves exactly ten characters before the closing text, and the field
    // widths read them as DD-MM-YYYY.
    if (std::sscanf(line.c_str() + prefix, "%2u-%2u-%4d", &day, &month, &year) != 3) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                                          std::chrono::day{day}};
    // sscanf() takes any digits, so this refuses a day such as 31 in month 2.
    if (!ymd.ok()) return false;
    date = std::chrono::sys_days{ymd};
    return true;
}

}  // namespace

std::vector<AdifRecord> recordsFromMsLog(const std::string& text) {
    std::vector<AdifRecord> records;
    Run run;
    std::string pendingTime;  // a sent line's time whose "T" went to the next line
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::chrono::sys_days date{};
        if (readHeaderDate(line, date)) {
            // The old run is finished with its own date before the new date is set.
            finish(run, records);
            run.date = date;
            run.dated = true;
            continue;
        }
        if (const std::size_t at = line.find("PROGRAM ABORTED   @");
            at != std::string::npos || line.find("PROGRAM RESTARTED @") != std::string::npos) {
            const std::size_t timeAt = line.find('@') + 1;
            const std::string time = line.substr(timeAt, 8);
            if (isTime(time)) {
                // The end time goes through passTime() too, so a run that ends after midnight gets
                // a later stop date.
                passTime(run, time);
                run.endTime = time;
            }
            finish(run, records);
            continue;
        }
        // Taken and cleared together, so that a held time serves one line and no later one.
        std::string time = pendingTime;
        pendingTime.clear();
        if (line.size() >= 10 && isTime(line.substr(0, 8)) && line.compare(8, 2, " p") == 0) {
            time = line.substr(0, 8);
            // "12:34:56 p999" has 13 characters and the "T" follows on the same line, but "p1000"
            // makes 14 and the "T" comes on the next one.
            if (line.size() < 14 || line.compare(13, 2, "T ") != 0) {
                pendingTime = time;  // the period number pushed the "T" to the next line
                continue;
            }
        }
        if (line.size() >= 15 && line.compare(0, 13, std::string(13, ' ')) == 0 &&
            line.compare(13, 2, "R ") == 0) {
            // A later report replaces an earlier one, and a line without a report keeps the last
            // known.
            if (const std::string report = reportFormIn(line.substr(15)); !report.empty()) {
                run.reportReceived = report;
            }
            continue;
        }
        if (!time.empty() && line.size() >= 15 && line.compare(13, 2, "T ") == 0) {
            passTime(run, time);
            if (run.firstTime.empty()) {
                run.firstTime = time;
                run.startOffset = run.dayOffset;
            }
            ++run.ownPeriods;
            noteSentText(run, line.substr(15));
        }
    }
    // A log that stops without an end line may still hold a last run.
    finish(run, records);
    return records;
}

}  // namespace trelvik
