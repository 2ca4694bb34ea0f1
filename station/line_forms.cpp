// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/line_forms.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace trelvik {

namespace {

// Turns one value into the text of one parameter line, without its line end. A float is first made
// finite, then cut to decimal digits at rising precision until the digits parse back to the same
// single, and last laid out as plain decimal or with an exponent. The Decimal form carries the
// digits between those steps. Integers and strings need no such search, and no state is kept
// between calls.
constexpr int MAX_DIGITS = 7;

// The value's decimal digits (no trailing zeros) and the exponent of the first digit, rounded
// to the given number of significant digits.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The "e" format puts one digit before the point, hence significant - 1 after it: 144 at three
// digits prints 1.44e+02 and gives "144" with exponent 2. A round-up that carries is already in
// the exponent, so 9.99 at one digit gives "1" and 1. The magnitude must not be negative, or its
// sign would land among the digits.
Decimal decimalOf(double magnitude, int significant) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
    Decimal d;
    std::string text = buffer;
    std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    d.exponent = std::atoi(text.c_str() + e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

bool readsBackAs(const Decimal& d, float value) {
    std::string text =
        d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    double parsed = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return static_cast<float>(parsed) == value;
}

// The exponent places the point: "25" with -1 gives ".25", "2" with 2 is padded to "200", and "25"
// with 0 is split into "2.5".
std::string plainText(const Decimal& d) {
    int count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        return "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    if (count <= d.exponent + 1) {
        return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    }
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
           d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

std::string exponentText(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    int e = d.exponent;
    text += e < 0 ? "E-" : "E+";
    int magnitude = std::abs(e);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

// Digit positions the plain form needs: leading zeros after the point count.
int plainPositions(const Decimal& d) {
    int count = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return -d.exponent - 1 + count;
    return std::max(count, d.exponent + 1);
}

}  // namespace

std::string integerLineText(std::int16_t value) {
    std::string text = value < 0 ? "-" : " ";
    // Widened to int first, so that -32768 has an absolute value that fits.
    text += std::to_string(std::abs(static_cast<int>(value)));
    return text + " ";
}

std::string floatLineText(float value) {
    if (std::isnan(value)) value = 0.0f;  // nothing the reader could give back; 0 is harmless
    if (std::isinf(value)) {
        value = std::copysign(std::numeric_limits<float>::max(), value);
    }
    std::string sign = std::signbit(value) && value != 0.0f ? "-" : " ";
    double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0) return " 0 ";
    // Stands when none of the tries below reads back, since some singles need up to nine digits.
    Decimal d = decimalOf(magnitude, MAX_DIGITS);
    for (int significant = 1; significant <= MAX_DIGITS; ++significant) {
        Decimal candidate = decimalOf(magnitude, significant);
        if (readsBackAs(candidate, static_cast<float>(magnitude))) {
            d = candidate;
            break;
        }
    }
    // 2.041667 takes exactly 7 positions and stays plain; .04166667 would take 8 with its leading
    // zero and becomes 4.166667E-02.
    std::string body = plainPositions(d) <= MAX_DIGITS ? plainText(d) : exponentText(d);
    return sign + body + " ";
}

std::string stringLineText(std::string_view value) {
    std::string text;
    for (char c : value) text += (c == '\r' || c == '\n' || c == 26) ? ' ' : c;
    // Tested after the line-end bytes became blanks, so a value that began with one is quoted too.
    bool needsQuotes = text.find(',') != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.front() == '"'));
    if (!needsQuotes) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c != '"') quoted += c;
    }
    return quoted + "\"";
}

}  // namespace trelvik
