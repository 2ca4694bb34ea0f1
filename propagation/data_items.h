// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's free-field data-file form, item by item: leading blanks are skipped, a comma
// or a line end (CR LF, or a CR or LF alone) closes an unquoted item, a double-quoted item
// keeps its commas, and a row may span lines. A Ctrl+Z byte ends the text as on the PC.
// Any reader of the program's data files may use it (shower tables, skeds, measured data).

#include <cstdint>
#include <string>
#include <string_view>

namespace trelvik {

enum class ItemStatus {
    Ok,
    EndOfData,  // the text ended before the item: a short file
    Bad,        // the item is not what was asked for: a corrupted file
};

class DataItemReader {
  public:
    explicit DataItemReader(std::string_view text);  // the text must outlive the reader

    // Nothing but blanks, line ends or the end mark is left.
    bool atEnd() const;

    ItemStatus readString(std::string& value);
    // A finite decimal number ("12", "-7.5", ".5", "1E3"; an empty item is 0). An infinity, a
    // not-a-number or a value beyond single precision is Bad.
    ItemStatus readSingle(float& value);
    ItemStatus readDouble(double& value);
    // A whole number in -32768..32767 (a fraction is rounded to the nearest, halves to even).
    ItemStatus readInteger(std::int16_t& value);

  private:
    std::size_t skipSpace(std::size_t from) const;
    ItemStatus nextItem(std::string& item, bool& quoted);
    std::string_view text_;
    std::size_t position_ = 0;
};

// The whole of item as a finite decimal number, blanks around it allowed.
bool parseDecimalNumber(std::string_view item, double& value);

}  // namespace trelvik
