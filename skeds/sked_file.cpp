// SPDX-License-Identifier: GPL-3.0-or-later

#include "skeds/sked_file.h"

#include "platform/files/files.h"
#include "platform/pc/devices.h"
#include "platform/pc/run_time_error.h"
#include "station/item_reader.h"

namespace trelvik {

namespace {

// 401 skeds of the longest fields are some 60 kilobytes.
constexpr std::size_t SKED_FILE_LIMIT = std::size_t{1} << 20;

// A double quote inside a text would end the item early when read back; the editor refuses
// it, and the writer never lets one through.
std::string quoted(std::string text) {
    // `text` is a copy, so the list in memory keeps its quote while the file gets an apostrophe:
    // `5" tall` is written as `5' tall`.
    for (char& c : text) {
        if (c == '"') c = '\'';
    }
    return "\"" + text + "\"";
}

// A Ctrl+Z (as DOS editors leave it) ends the text; blank lines after the last record are no
// record.
std::string_view recordsOf(std::string_view text) {
    // The cut comes before the trimming, since blank lines can also stand in front of the Ctrl+Z
    // and would otherwise stay.
    if (const std::size_t stop = text.find('\x1a'); stop != std::string_view::npos) {
        text = text.substr(0, stop);
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Records gather in a local list that is moved into `list` at the very end, so a failure at record
// 5 does not leave four new skeds in the caller's list.
SkedLoadReport parseSkedFile(std::string_view text, SkedList& list) {
    SkedLoadReport report;
    ItemReader reader(recordsOf(text));
    SkedList loaded;
    while (!reader.atEnd()) {
        // Tested while text remains and before another record is read: a file of exactly
        // SKED_CAPACITY skeds loads, one more is refused.
        if (loaded.count() == SKED_CAPACITY) {
            report.result = SkedLoadResult::TOO_MANY;
            report.skedNumber = SKED_CAPACITY + 1;
            return report;
        }
        SkedRecord sked;
        // Set before the items are read, so a failure names the record in progress: with four
        // loaded it is 5.
        report.skedNumber = loaded.count() + 1;
        int error = 0;
        // The first error stops the remaining reads of the record; reading on would overwrite the
        // error and take items out of step with their fields.
        if (error == 0) error = reader.readString(sked.dateTime);
        if (error == 0) error = reader.readString(sked.call);
        if (error == 0) error = reader.readString(sked.freq);
        if (error == 0) error = reader.readInteger(sked.speed);
        if (error == 0) error = reader.readInteger(sked.rxsp);
        if (error == 0) error = reader.readString(sked.str);
        if (error == 0) error = reader.readString(sked.info);
        if (error == ERR_INPUT_PAST_END) {
            report.result = SkedLoadResult::TRUNCATED;
            return report;
        }
        // Whatever error is left after the end-of-text case is reported as a bad speed.
        if (error != 0) {
            report.result = SkedLoadResult::BAD_NUMBER;
            return report;
        }
        loaded.skeds.push_back(std::move(sked));
    }
    list = std::move(loaded);
    // The number served as a progress mark; 0 goes with LOADED.
    report.skedNumber = 0;
    return report;
}

// The items carry no names, so their order here must stay the order in which parseSkedFile reads
// them.
std::string skedFileText(const SkedList& list) {
    std::string text;
    for (const SkedRecord& sked : list.skeds) {
        text += quoted(sked.dateTime) + "," + quoted(sked.call) + "," + quoted(sked.freq) + ",";
        text += std::to_string(sked.speed) + "," + std::to_string(sked.rxsp) + ",";
        text += quoted(sked.str) + "," + quoted(sked.info) + "\r\n";
    }
    return text;
}

// Load, save and backup share this lookup, so a file found as "ms-skeds.txt" is replaced under
// that name and gets no second file beside it.
std::filesystem::path skedFilePath(const std::filesystem::path& dir) {
    if (auto found = findFile(dir, SKED_FILE_NAME)) return *found;
    return dir / SKED_FILE_NAME;
}

SkedLoadReport loadSkedFile(SkedList& list, const std::filesystem::path& dir) {
    SkedLoadReport report;
    std::string text;
    const int error = readTextFile(skedFilePath(dir), text, SKED_FILE_LIMIT, &report.reason);
    // From readTextFile this error means an unreadable file; in parseSkedFile the same number
    // means a record cut short.
    if (error == ERR_INPUT_PAST_END) {
        report.result = SkedLoadResult::UNREADABLE;
        return report;
    }
    if (error != 0) {
        report.result = SkedLoadResult::MISSING;
        return report;
    }
    return parseSkedFile(text, list);
}

int saveSkedFile(const SkedList& list, const std::filesystem::path& dir) {
    return writeFileAtomically(skedFilePath(dir), skedFileText(list));
}

// Copies what is on disk, not the list in memory: changes not yet saved are not in the backup.
std::string backupSkedFile(Shell& shell, const std::filesystem::path& dir) {
    const std::filesystem::path backup =
        findFile(dir, SKED_BACKUP_NAME).value_or(dir / SKED_BACKUP_NAME);
    return shell.copyFile(skedFilePath(dir), backup);
}

std::string describeSkedLoadFailure(const SkedLoadReport& report) {
    const std::string name(SKED_FILE_NAME);
    switch (report.result) {
        case SkedLoadResult::LOADED:
            return "";
        case SkedLoadResult::MISSING:
            return name + " file is NOT found on the disk (" + report.reason + ").";
        case SkedLoadResult::UNREADABLE:
            return name + " file is corrupted: " + report.reason + ".";
        case SkedLoadResult::TRUNCATED:
            return name + " file is corrupted: sked " + std::to_string(report.skedNumber) +
                   " is cut short.";
        case SkedLoadResult::TOO_MANY:
            return name + " file holds more than " + std::to_string(SKED_CAPACITY) + " skeds.";
        case SkedLoadResult::BAD_NUMBER:
            return name + " file is corrupted: a speed of sked " +
                   std::to_string(report.skedNumber) + " is out of range.";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

}  // namespace trelvik
