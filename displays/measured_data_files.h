// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The files of the measured activity displays in the station's "msdata" folder: the
// measured-counts recordings of the showers by year and the monthly count averages, with the
// reader of the recordings' value-by-value form.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvik {

inline constexpr const char* MEASURED_DATA_FOLDER = "msdata";

// The file prefix of a shower of the peak table ("qua" for "Quadrantids"); "" when the name
// is not one of the recorded showers (exact match).
std::string measuredCountsPrefix(std::string_view showerName);

// The last two characters of the year's decimal form.
std::string twoDigitYearText(std::int16_t year);
// The year text stepped by +1 or -1 around the century: "99" + 1 is "00", "00" - 1 is "99".
std::string steppedYearText(std::string_view yearText, int step);
// prefix + year text + ".m", for example "per97.m".
std::string measuredCountsFileName(std::string_view prefix, std::string_view yearText);
// "AVR01.txt" .. "AVR12.txt".
std::string monthlyAveragesFileName(int month);

// The file of that name in dataDirectory/msdata, names matched ignoring case; false when it is
// not there or cannot be read.
bool readMeasuredDataFile(const std::filesystem::path& dataDirectory, std::string_view name,
                          std::string& contents);

// Values of a recording one by one. Numbers end at a blank, a comma or a line end; unquoted
// strings at a comma or a line end (inner blanks kept), quoted ones at their closing quote.
// A comma after a value, with blanks around it, belongs to that value.
class MeasuredValueReader {
  public:
    explicit MeasuredValueReader(std::string_view text) : text_(text) {}
    // Only blanks, line ends or the Ctrl+Z end mark remain.
    bool atEnd() const;
    // false at the end of the text or for an item that is not a decimal number.
    bool readNumber(double& value);
    bool readString(std::string& value);

  private:
    void skipLeading();
    void finishItem();
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace trelvik
