// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/measured_data_files.h"

#include <array>
#include <utility>

#include "platform/files/files.h"
#include "propagation/data_items.h"

namespace trelvik {

namespace {

// Turns a shower name and year into a file name, loads that file from the data folder and splits
// its text into numbers and strings. A name found in this table gives the prefix, so "Perseids"
// with year text "93" becomes "per93.m". MeasuredValueReader then walks the loaded text with a
// single position that its read calls move forward, so values have to be asked for in file order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> SHOWER_PREFIXES{{
    {"Quadrantids", "qua"},
    {"April Lyrids", "alyr"},
    {"e-Aquarids", "eaqu"},
    {"Arietids", "ari"},
    {"z-Perseids", "zper"},
    {"d-Aquarids S", "daqu"},
    {"Perseids", "per"},
    {"a-Aurigids", "aaur"},
    {"Orionids", "ori"},
    {"Leonids", "leo"},
    {"Phoenicids", "pho"},
    {"Geminids", "gem"},
    {"Ursids", "urs"},
}};

// Ends the data wherever a value could start or an unquoted one is running, even if more bytes
// follow.
constexpr char END_MARK = 26;  // Ctrl+Z
// A year of counts is a few kilobytes.
constexpr std::size_t MEASURED_FILE_LIMIT = std::size_t{4} << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// The name must match exactly, including case. An unknown shower gives an empty prefix, which
// showMeasuredCounts handles like a missing file.
std::string measuredCountsPrefix(std::string_view showerName) {
    for (const auto& [name, prefix] : SHOWER_PREFIXES) {
        if (name == showerName) return std::string(prefix);
    }
    return "";
}

// 1993 gives "93" and 2005 gives "05", but a year below 10 stays a single digit.
std::string twoDigitYearText(std::int16_t year) {
    const std::string text = std::to_string(year);
    return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

std::string steppedYearText(std::string_view yearText, int step) {
    double value = 0.0;
    if (!parseDecimalNumber(yearText, value)) value = 0.0;
    // The remainder keeps the sign in C++, so "00" stepped by -1 gives -1 and needs the correction
    // below to become 99; "99" stepped by 1 gives "00".
    int year = (static_cast<int>(value) + step) % 100;
    if (year < 0) year += 100;
    const std::string digits = std::to_string(year);
    return year < 10 ? "0" + digits : digits;
}

std::string measuredCountsFileName(std::string_view prefix, std::string_view yearText) {
    return std::string(prefix) + std::string(yearText) + ".m";
}

std::string monthlyAveragesFileName(int month) {
    const std::string digits = std::to_string(month);
    return "AVR" + (month < 10 ? "0" + digits : digits) + ".txt";
}

bool readMeasuredDataFile(const std::filesystem::path& dataDirectory, std::string_view name,
                          std::string& contents) {
    const auto folder = findFile(dataDirectory, MEASURED_DATA_FOLDER);
    if (!folder) return false;
    const auto file = findFile(*folder, name);
    if (!file) return false;
    return readTextFile(*file, contents, MEASURED_FILE_LIMIT) == 0;
}

// Looks ahead without moving the position, so blanks and empty lines at the end of the text do not
// count as another value.
bool MeasuredValueReader::atEnd() const {
    for (std::size_t i = position_; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == END_MARK) return true;
        if (!isBlank(c) && !isLineEnd(c)) return false;
    }
    return true;
}

void MeasuredValueReader::skipLeading() {
    while (position_ < text_.size() && (isBlank(text_[position_]) || isLineEnd(text_[position_]))) {
        ++position_;
    }
}

// Blanks after a value, then the comma that closes it, if any.
void MeasuredValueReader::finishItem() {
    while (position_ < text_.size() && isBlank(text_[position_])) ++position_;
    if (position_ < text_.size() && text_[position_] == ',') ++position_;
}

// False means either the end or an item that is no number. In the second case the item has still
// been consumed, so the caller can carry on with the next one.
bool MeasuredValueReader::readNumber(double& value) {
    if (atEnd()) return false;
    skipLeading();
    const std::size_t start = position_;
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (isBlank(c) || isLineEnd(c) || c == ',' || c == END_MARK) break;
        ++position_;
    }
    const std::string_view item = text_.substr(start, position_ - start);
    finishItem();
    return parseDecimalNumber(item, value);
}

bool MeasuredValueReader::readString(std::string& value) {
    if (atEnd()) return false;
    skipLeading();
    value.clear();
    // Indexing is in range here because atEnd has just found a character that is neither blank nor
    // line end.
    if (text_[position_] == '"') {
        const std::size_t close = text_.find('"', position_ + 1);
        // Commas and line ends inside quotes belong to the value; without a closing quote it takes
        // the whole rest of the text.
        const std::size_t end = close == std::string_view::npos ? text_.size() : close;
        value = std::string(text_.substr(position_ + 1, end - position_ - 1));
        position_ = close == std::string_view::npos ? end : close + 1;
        finishItem();
        return true;
    }
    const std::size_t start = position_;
    while (position_ < text_.size()) {
        const char c = text_[position_];
        // Blanks do not end an unquoted string, unlike a number, so a date followed by a note
        // comes back as one value.
        if (isLineEnd(c) || c == ',' || c == END_MARK) break;
        ++position_;
    }
    value = std::string(text_.substr(start, position_ - start));
    while (!value.empty() && isBlank(value.back())) value.pop_back();
    if (position_ < text_.size() && text_[position_] == ',') ++position_;
    return true;
}

}  // namespace trelvik
