// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// ADIF 3.1.4 text: the header of a new file and one QSO record a contact, "<NAME:LENGTH>value"
// fields ended by "<EOR>". Values are ADIF strings (ASCII 32 to 126); a value that is empty or
// holds anything else is left out, never written in part.

#include <string>
#include <vector>

#include "station/station_files.h"

namespace trelvik {

inline constexpr const char* ADIF_VERSION = "3.1.4";

struct AdifField {
    std::string name;
    std::string value;
};
using AdifRecord = std::vector<AdifField>;

// Whether text is an ADIF string: printable ASCII only, and not empty.
bool isAdifString(const std::string& text);
// The header; created is "YYYYMMDD HHMMSS" UT, or "" to leave the time out.
std::string adifHeader(const std::string& created);
// The record's fields that can be written, then "<EOR>", with CR LF.
std::string adifRecordText(const AdifRecord& record);

// The clock's "MM-DD-YYYY" as YYYYMMDD, "HH:MM:SS" as HHMMSS; "" when malformed.
std::string adifDate(const std::string& dateString);
std::string adifTime(const std::string& timeString);
// A number as ADIF writes it: at most decimals places, no exponent, no trailing zeros.
std::string adifNumber(double value, int decimals);
// A frequency in MHz as ADIF writes it, without trailing zeros ("144.36"); "" for none.
std::string adifFrequencyMhz(double hz);
// The ADIF band of a frequency ("2m", "70cm"); "" outside every band.
std::string adifBand(double hz);
// A locator as an ADIF grid square (2, 4, 6 or 8 characters, field letters A-R, sub-square
// letters A-X); "" when it is not one.
std::string adifGridSquare(const std::string& locator);

}  // namespace trelvik
