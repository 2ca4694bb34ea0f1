// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reads a data file item by item, as the station parameter file is read: leading blanks are
// skipped; a numeric item ends at a blank, a comma or the line end; a string item ends at a
// comma or the line end; a double-quoted string keeps its commas. Lines end with CR LF (a CR
// or an LF alone is taken as a line end too); a Ctrl+Z byte ends the text as on the PC.

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvik {

class ItemReader {
  public:
    explicit ItemReader(std::string_view text);  // the text must outlive the reader

    // Each returns 0, or the classic error number: 62 when the text ended before the item,
    // 6 (overflow) when a number does not fit the type it is read into.
    int readString(std::string& value);
    int readNumber(double& value);
    int readSingle(float& value);
    int readInteger(std::int16_t& value);  // 16-bit, rounded to the nearest, halves to even

    bool atEnd() const;

  private:
    bool atLineEnd() const;
    void skipBlanks();
    void skipLineEnd();
    std::string_view text_;
    std::size_t position_ = 0;
};

inline constexpr int ERR_NUMBER_OVERFLOW = 6;

// The leading decimal number of an item ("12abc" is 12, "abc" is 0), with E or D as the
// exponent letter. Returns false when its magnitude is beyond a double.
bool leadingNumber(std::string_view item, double& value);

}  // namespace trelvik
