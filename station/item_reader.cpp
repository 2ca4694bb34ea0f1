// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/item_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/pc/run_time_error.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

constexpr char CTRL_Z = 26;

}  // namespace

// Rewrites the item into a form from_chars accepts, which knows neither a leading plus nor D as
// the exponent letter: "+1.5D3x" becomes "1.5e3" and gives 1500. Text after the number is ignored.
bool leadingNumber(std::string_view item, double& value) {
    value = 0.0;
    std::size_t i = 0;
    std::string canonical;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        if (item[i] == '-') canonical += '-';
        ++i;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "." and "-" are not.
    std::size_t digits = 0;
    while (i < item.size() && isAsciiDigit(item[i])) {
        canonical += item[i++];
        ++digits;
    }
    if (i < item.size() && item[i] == '.') {
        canonical += item[i++];
        while (i < item.size() && isAsciiDigit(item[i])) {
            canonical += item[i++];
            ++digits;
        }
    }
    if (digits == 0) return true;  // no number: the value is 0
    if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < item.size() && (item[j] == '+' || item[j] == '-')) exponent += item[j++];
        std::size_t exponentDigits = 0;
        while (j < item.size() && isAsciiDigit(item[j])) {
            exponent += item[j++];
            ++exponentDigits;
        }
        // The exponent is taken over only when it has digits: "12E" stays 12, "12D2" is 1200.
        if (exponentDigits > 0) canonical += exponent;
    }
    double parsed = 0.0;
    const char* first = canonical.data();
    const char* last = canonical.data() + canonical.size();
    if (*first == '-') ++first;  // from_chars takes no sign of its own for the magnitude check
    auto [end, error] = std::from_chars(first, last, parsed);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Either far too large or far too small; a tiny value reads as 0.
        std::size_t e = canonical.find('e');
        bool negativeExponent =
            e != std::string::npos && e + 1 < canonical.size() && canonical[e + 1] == '-';
        // value is still the 0 set at the start, so "1e-400" reads as 0, while "1e400" is reported
        // as overflow.
        if (negativeExponent) return true;
        return false;
    }
    if (error != std::errc{}) return true;
    // The sign was skipped before the conversion and is put back here.
    value = canonical[0] == '-' ? -parsed : parsed;
    return true;
}

ItemReader::ItemReader(std::string_view text) : text_(text) {
    std::size_t stop = text_.find(CTRL_Z);
    // Cutting the view at the Ctrl+Z lets atEnd() serve for both kinds of end; nothing behind that
    // byte is read.
    if (stop != std::string_view::npos) text_ = text_.substr(0, stop);
}

bool ItemReader::atEnd() const {
    return position_ >= text_.size();
}

bool ItemReader::atLineEnd() const {
    // False at the end of the text, so loops that test it also need their own atEnd() check before
    // they read a character.
    return !atEnd() && (text_[position_] == '\r' || text_[position_] == '\n');
}

void ItemReader::skipBlanks() {
    while (!atEnd() && text_[position_] == ' ') ++position_;
}

void ItemReader::skipLineEnd() {
    if (atEnd()) return;
    if (text_[position_] == '\r') {
        ++position_;
        // CR LF is taken as one line end; leaving the LF would make the next item look like an
        // empty line.
        if (!atEnd() && text_[position_] == '\n') ++position_;
    } else if (text_[position_] == '\n') {
        ++position_;
    }
}

int ItemReader::readString(std::string& value) {
    skipBlanks();
    if (atEnd()) return ERR_INPUT_PAST_END;
    // Cleared after the end check, so the caller's value survives error 62. An empty item, as
    // between two commas, gives "" and returns 0.
    value.clear();
    if (text_[position_] == '"') {
        // A quoted item without its closing quote stops at the line end and does not run into the
        // next line.
        ++position_;
        while (!atEnd() && text_[position_] != '"' && !atLineEnd()) value += text_[position_++];
        if (!atEnd() && text_[position_] == '"') ++position_;
        // Whatever follows the closing quote up to the separator is not part of the item.
        while (!atEnd() && text_[position_] != ',' && !atLineEnd()) ++position_;
    } else {
        while (!atEnd() && text_[position_] != ',' && !atLineEnd()) value += text_[position_++];
    }
    // Exactly one separator is used up, so the next read starts at the following item and "a,,b"
    // gives three.
    if (!atEnd() && text_[position_] == ',') {
        ++position_;
    } else {
        skipLineEnd();
    }
    return 0;
}

int ItemReader::readNumber(double& value) {
    skipBlanks();
    if (atEnd()) return ERR_INPUT_PAST_END;
    std::size_t start = position_;
    while (!atEnd() && text_[position_] != ' ' && text_[position_] != ',' && !atLineEnd()) {
        ++position_;
    }
    std::string_view item = text_.substr(start, position_ - start);
    // Blanks before a comma belong to the same separator: "12 ,5" gives 12 and 5 with no empty
    // item between. In "12 5" the blanks alone separate, and skipLineEnd() then finds nothing to
    // skip.
    if (!atEnd() && text_[position_] == ' ') skipBlanks();
    if (!atEnd() && text_[position_] == ',') {
        ++position_;
    } else {
        skipLineEnd();
    }
    // The item is already used up here, so after an overflow the next read goes on with the
    // following item. An empty item gives 0.
    if (!leadingNumber(item, value)) return ERR_NUMBER_OVERFLOW;
    return 0;
}

int ItemReader::readSingle(float& value) {
    double number = 0.0;
    if (int error = readNumber(number); error != 0) return error;
    float single = static_cast<float>(number);
    // A number such as 1e39 fits a double but becomes infinite as a float. The caller's value is
    // left unchanged on either error.
    if (std::isinf(single)) return ERR_NUMBER_OVERFLOW;
    value = single;
    return 0;
}

int ItemReader::readInteger(std::int16_t& value) {
    double number = 0.0;
    if (int error = readNumber(number); error != 0) return error;
    double rounded = std::nearbyint(number);
    // The range is tested after rounding and before the cast, which would be undefined for a value
    // that does not fit: 32767.4 rounds to 32767 and passes, 32767.5 rounds to 32768 and is an
    // overflow.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return ERR_NUMBER_OVERFLOW;
    }
    value = static_cast<std::int16_t>(rounded);
    return 0;
}

}  // namespace trelvik
