// SPDX-License-Identifier: GPL-3.0-or-later
// Picture-mask printing. Fields: a run of "#" with at most one "." among them (a number,
// right-aligned, rounded half away from zero), "\" + n blanks + "\" (a string of n + 2
// characters, cut or padded), "&" (the whole string). Everything else is printed as it
// stands. Values are taken field by field; the mask starts over while values remain, and
// printing stops at the first field that has no value left.

#include <cmath>
#include <string>

#include "ui/console.h"
#include "ui/decimal_digits.h"

namespace trelvik {

namespace {

enum class FieldKind { NONE, NUMBER, STRING, WHOLE_STRING };

struct Field {
    FieldKind kind = FieldKind::NONE;
    std::size_t length = 0;  // characters of the mask it takes
    int integerPlaces = 0;   // number: "#" before the point
    int decimals = -1;       // number: "#" after the point, -1 without a point
    std::size_t width = 0;   // string: characters printed
};

Field fieldAt(std::string_view mask, std::size_t at) {
    Field field;
    const char c = mask[at];
    if (c == '&') {
        field.kind = FieldKind::WHOLE_STRING;
        field.length = 1;
        return field;
    }
    if (c == '\\') {
        std::size_t end = at + 1;
        while (end < mask.size() && mask[end] == ' ') ++end;
        if (end < mask.size() && mask[end] == '\\') {
            field.kind = FieldKind::STRING;
            field.length = end - at + 1;
            field.width = field.length;
        }
        return field;
    }
    const bool startsNumber = c == '#' || (c == '.' && at + 1 < mask.size() && mask[at + 1] == '#');
    if (!startsNumber) return field;
    field.kind = FieldKind::NUMBER;
    std::size_t i = at;
    while (i < mask.size() && mask[i] == '#') {
        ++field.integerPlaces;
        ++i;
    }
    if (i < mask.size() && mask[i] == '.') {
        ++i;
        field.decimals = 0;
        while (i < mask.size() && mask[i] == '#') {
            ++field.decimals;
            ++i;
        }
    }
    field.length = i - at;
    return field;
}

// Values that came from single-precision variables are first taken at the seven digits the
// PC keeps for them, so 2.675 rounds as written.
DecimalDigits maskDigits(double value) {
    const double magnitude = std::fabs(value);
    const bool single = static_cast<double>(static_cast<float>(magnitude)) == magnitude;
    return decimalDigits(magnitude, single ? 7 : 16);
}

std::string numberField(const Field& field, double value) {
    const int decimals = field.decimals < 0 ? 0 : field.decimals;
    const DecimalDigits number = roundToDecimals(maskDigits(value), decimals);
    const bool negative = value < 0 && !number.digits.empty();
    std::string integerPart;
    std::string fraction;
    for (int position = 1; position <= number.point; ++position) {
        const auto index = static_cast<std::size_t>(position - 1);
        integerPart += index < number.digits.size() ? number.digits[index] : '0';
    }
    for (int place = 1; place <= decimals; ++place) {
        const int index = number.point + place - 1;
        fraction += index >= 0 && index < static_cast<int>(number.digits.size())
                        ? number.digits[static_cast<std::size_t>(index)]
                        : '0';
    }
    const int signPlaces = negative ? 1 : 0;
    const int used = static_cast<int>(integerPart.size()) + signPlaces;
    std::string text;
    if (used > field.integerPlaces) {
        text += '%';
        if (negative) text += '-';
        text += integerPart;
    } else {
        // A zero before the point when a position is free for it.
        if (integerPart.empty() && used < field.integerPlaces) integerPart.push_back('0');
        const int padding = field.integerPlaces - static_cast<int>(integerPart.size()) - signPlaces;
        text.assign(static_cast<std::size_t>(padding), ' ');
        if (negative) text += '-';
        text += integerPart;
    }
    if (field.decimals >= 0) text += "." + fraction;
    return text;
}

std::string numberAsText(double value) {
    const bool single = static_cast<double>(static_cast<float>(value)) == value;
    return single ? numberText(static_cast<float>(value)) : numberText(value);
}

std::string stringField(const Field& field, const FormatValue& value) {
    std::string text = std::holds_alternative<std::string>(value)
                           ? std::get<std::string>(value)
                           : numberAsText(std::get<double>(value));
    if (field.kind == FieldKind::WHOLE_STRING) return text;
    text.resize(field.width, ' ');
    return text;
}

}  // namespace

std::string formatUsing(std::string_view mask, const std::vector<FormatValue>& values) {
    std::string out;
    std::size_t next = 0;
    bool anyField = false;
    std::size_t at = 0;
    while (true) {
        if (at >= mask.size()) {
            // Start the mask over for the values left, when it has fields at all.
            if (next >= values.size() || !anyField) break;
            at = 0;
        }
        const Field field = fieldAt(mask, at);
        if (field.kind == FieldKind::NONE) {
            out += mask[at];
            ++at;
            continue;
        }
        anyField = true;
        if (next >= values.size()) break;
        const FormatValue& value = values[next++];
        if (field.kind == FieldKind::NUMBER) {
            out += std::holds_alternative<double>(value)
                       ? numberField(field, std::get<double>(value))
                       : std::get<std::string>(value);
        } else {
            out += stringField(field, value);
        }
        at += field.length;
    }
    return out;
}

}  // namespace trelvik
