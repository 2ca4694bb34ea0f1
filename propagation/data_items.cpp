// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/data_items.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace trelvik {

namespace {

// Reads data items separated by commas or line ends from a text, one at a time and in order.
// nextItem() cuts out one item and moves the position past its delimiter; readDouble() parses that
// item, and readSingle() and readInteger() narrow the result. The position moves on even when a
// value is bad, so the next call reads the item after it.
constexpr char END_MARK = '\x1A';

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

DataItemReader::DataItemReader(std::string_view text) : text_(text) {
    // The search takes no account of quotes, so an end mark inside a quoted item ends the data
    // there too.
    const std::size_t mark = text_.find(END_MARK);
    if (mark != std::string_view::npos) text_ = text_.substr(0, mark);
}

std::size_t DataItemReader::skipSpace(std::size_t from) const {
    while (from < text_.size() && (isBlank(text_[from]) || isLineEnd(text_[from]))) ++from;
    return from;
}

bool DataItemReader::atEnd() const {
    return skipSpace(position_) >= text_.size();
}

ItemStatus DataItemReader::nextItem(std::string& item, bool& quoted) {
    item.clear();
    quoted = false;
    // An item starts after blanks; line ends before it belong to the previous row.
    std::size_t p = skipSpace(position_);
    if (p >= text_.size()) {
        position_ = p;
        return ItemStatus::EndOfData;
    }
    if (text_[p] == '"') {
        const std::size_t close = text_.find('"', p + 1);
        if (close == std::string_view::npos) {
            // A quote that is never closed uses up the rest of the text, so later reads report the
            // end as well.
            position_ = text_.size();
            return ItemStatus::EndOfData;
        }
        // Kept as written, with blanks, commas and even line ends inside the quotes; an unquoted
        // item is trimmed.
        item.assign(text_.substr(p + 1, close - p - 1));
        quoted = true;
        p = close + 1;
        // Anything after the closing quote up to the delimiter is not part of the item.
        while (p < text_.size() && text_[p] != ',' && !isLineEnd(text_[p])) ++p;
    } else {
        const std::size_t start = p;
        while (p < text_.size() && text_[p] != ',' && !isLineEnd(text_[p])) ++p;
        // Two commas in a row give an empty item here, which readDouble() takes as 0.
        item.assign(trimmed(text_.substr(start, p - start)));
    }
    if (p < text_.size()) {
        if (text_[p] == ',') {
            ++p;
        } else if (text_[p] == '\r') {
            ++p;
            // CR LF counts as one delimiter.
            if (p < text_.size() && text_[p] == '\n') ++p;
        } else {
            ++p;
        }
    }
    position_ = p;
    return ItemStatus::Ok;
}

ItemStatus DataItemReader::readString(std::string& value) {
    bool quoted = false;
    return nextItem(value, quoted);
}

ItemStatus DataItemReader::readDouble(double& value) {
    std::string item;
    bool quoted = false;
    const ItemStatus status = nextItem(item, quoted);
    if (status != ItemStatus::Ok) return status;
    if (quoted || !parseDecimalNumber(item, value)) return ItemStatus::Bad;
    return ItemStatus::Ok;
}

ItemStatus DataItemReader::readSingle(float& value) {
    double v = 0.0;
    const ItemStatus status = readDouble(v);
    if (status != ItemStatus::Ok) return status;
    // Checked before the cast, since converting a double beyond the range of float is undefined.
    if (std::fabs(v) > std::numeric_limits<float>::max()) return ItemStatus::Bad;
    value = static_cast<float>(v);
    return ItemStatus::Ok;
}

ItemStatus DataItemReader::readInteger(std::int16_t& value) {
    double v = 0.0;
    const ItemStatus status = readDouble(v);
    if (status != ItemStatus::Ok) return status;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // The range is tested after rounding, so 32767.4 fits and 32767.5 does not.
    const double rounded = std::nearbyint(v);
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return ItemStatus::Bad;
    }
    value = static_cast<std::int16_t>(rounded);
    return ItemStatus::Ok;
}

bool parseDecimalNumber(std::string_view item, double& value) {
    std::string_view s = trimmed(item);
    if (s.empty()) {
        value = 0.0;
        return true;
    }
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        // from_chars() accepts no plus sign, so the sign is taken off here; the test below then
        // rejects a second one, as in "+-5".
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only digits, one point and an exponent: no "inf" or "nan" spellings.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return false;
    std::string text(s);
    for (char& c : text) {
        // from_chars() knows only E as the exponent letter: 1.5D3 becomes 1.5E3, which is 1500.
        if (c == 'd' || c == 'D') c = 'E';
    }
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole item must be used up, so "12abc" fails instead of giving 12.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

}  // namespace trelvik
