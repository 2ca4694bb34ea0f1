// SPDX-License-Identifier: GPL-3.0-or-later

#include "logbook/adif_record.h"
#include "platform/text/ascii.h"

#include <cmath>
#include <cstdio>

namespace trelvik {

namespace {

// Turns contact values into ADIF text: small converters bring dates, times, numbers, frequencies
// and locators into ADIF form, and two writers join fields into a header or a record. The
// converters answer input they cannot use with an empty string, and the writers skip a value that
// isAdifString() refuses, so a bad value costs its own field and not the record. Nothing is shared
// between calls except the constant band table, which adifBand() searches from the lowest band up.
struct Band {
    const char* name;
    double lowMhz;
    double highMhz;
};

// The band enumeration of ADIF 3.1.4.
constexpr Band BANDS[] = {
    {"2190m", 0.1357, 0.1378},   {"630m", 0.472, 0.479},      {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},          {"80m", 3.5, 4.0},           {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},           {"30m", 10.1, 10.15},        {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},     {"15m", 21.0, 21.45},        {"12m", 24.890, 24.99},
    {"10m", 28.0, 29.7},         {"8m", 40.0, 45.0},          {"6m", 50.0, 54.0},
    {"5m", 54.000001, 69.9},     {"4m", 70.0, 71.0},          {"2m", 144.0, 148.0},
    {"1.25m", 222.0, 225.0},     {"70cm", 420.0, 450.0},      {"33cm", 902.0, 928.0},
    {"23cm", 1240.0, 1300.0},    {"13cm", 2300.0, 2450.0},    {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},     {"3cm", 10000.0, 10500.0},   {"1.25cm", 24000.0, 24250.0},
    {"6mm", 47000.0, 47200.0},   {"4mm", 75500.0, 81000.0},   {"2.5mm", 119980.0, 123000.0},
    {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0}, {"submm", 300000.0, 7500000.0},
};

// Checks the length as it goes, so a text that is too short gives false and is not read past its
// end.
bool digits(const std::string& text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Reads two characters without a length test, so adifGridSquare() checks the length first. The
// highest letter allowed is given in upper case.
bool lettersUpTo(const std::string& text, std::size_t from, char last) {
    for (std::size_t i = from; i < from + 2; ++i) {
        const char c = asciiUpper(text[i]);
        if (c < 'A' || c > last) return false;
    }
    return true;
}

}  // namespace

bool isAdifString(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126) return false;
    }
    return true;
}

std::string adifHeader(const std::string& created) {
    const AdifRecord fields = {{"ADIF_VER", ADIF_VERSION},
                               {"PROGRAMID", "trelvik"},
                               {"PROGRAMVERSION", "4.4"},
                               {"CREATED_TIMESTAMP", created}};
    // ADIF readers take a file that begins with an opening angle bracket as having no header, so
    // plain text comes first.
    std::string text = "Trelvik station log\r\n";
    for (const AdifField& field : fields) {
        if (!isAdifString(field.value)) continue;
        text += "<" + field.name + ":" + std::to_string(field.value.size()) + ">" + field.value +
                "\r\n";
    }
    return text + "<EOH>\r\n";
}

std::string adifRecordText(const AdifRecord& record) {
    std::string text;
    for (const AdifField& field : record) {
        if (!isAdifString(field.value)) continue;
        // The length counts the value alone: "CW" gets 2. Only ASCII passes the test above, so
        // bytes and characters are the same number.
        text +=
            "<" + field.name + ":" + std::to_string(field.value.size()) + ">" + field.value + " ";
    }
    return text + "<EOR>\r\n";
}

std::string adifDate(const std::string& dateString) {
    if (dateString.size() != 10 || !digits(dateString, 0, 2) || !digits(dateString, 3, 2) ||
        !digits(dateString, 6, 4)) {
        return {};
    }
    // Reordered as year, month, day: "05-17-2031" becomes "20310517".
    return dateString.substr(6, 4) + dateString.substr(0, 2) + dateString.substr(3, 2);
}

std::string adifTime(const std::string& timeString) {
    if (timeString.size() != 8 || !digits(timeString, 0, 2) || !digits(timeString, 3, 2) ||
        !digits(timeString, 6, 2)) {
        return {};
    }
    return timeString.substr(0, 2) + timeString.substr(3, 2) + timeString.substr(6, 2);
}

std::string adifNumber(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Without a decimal point the zeros belong to the number: 100 with no decimals must not become
    // 1. With three decimals, "100.000" shrinks to "100".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A small negative such as -0.0001 with three decimals is printed as "-0.000" and stripped to
    // "-0".
    return out == "-0" ? "0" : out;
}

std::string adifFrequencyMhz(double hz) {
    if (!(hz > 0.0) || !std::isfinite(hz)) return {};
    // Six decimals of a MHz are steps of 1 Hz.
    return adifNumber(hz / 1e6, 6);
}

std::string adifBand(double hz) {
    const double mhz = hz / 1e6;
    for (const Band& band : BANDS) {
        // Both edges count as inside, so 54.0 MHz is 6m, while 5m starts just above it.
        if (mhz >= band.lowMhz && mhz <= band.highMhz) return band.name;
    }
    return {};
}

std::string adifGridSquare(const std::string& locator) {
    const std::size_t n = locator.size();
    if (n != 2 && n != 4 && n != 6 && n != 8) return {};
    if (!lettersUpTo(locator, 0, 'R')) return {};
    if (n >= 4 && !digits(locator, 2, 2)) return {};
    if (n >= 6 && !lettersUpTo(locator, 4, 'X')) return {};
    if (n == 8 && !digits(locator, 6, 2)) return {};
    std::string out = locator;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = asciiUpper(out[i]);
    }
    return out;
}

}  // namespace trelvik
