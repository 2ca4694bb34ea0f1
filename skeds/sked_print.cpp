// SPDX-License-Identifier: GPL-3.0-or-later

#include "skeds/sked_print.h"

#include "skeds/sked_editor_parts.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// A printer line with tab positions: text placed at a column (from 1) is padded with blanks;
// a column already passed goes to the next line first.
class PrintLine {
  public:
    // The line works on the caller's string by reference, so that string must outlive it. Counting
    // starts at column 1 whatever the string already holds, so hand it over at the start of a
    // line.
    explicit PrintLine(std::string& out) : out_(out) {}
    PrintLine& at(int column, const std::string& text) {
        // Only a column already passed breaks the line. A str of five characters placed at 45
        // leaves column_ at 50, so the info follows it directly; with six, column_ is 51 and the
        // info goes to column 50 of the next line.
        if (column_ > column) {
            out_ += "\r\n";
            column_ = 1;
        }
        out_.append(static_cast<std::size_t>(column - column_), ' ');
        column_ = column;
        return put(text);
    }
    PrintLine& put(const std::string& text) {
        out_ += text;
        // Counts bytes, control bytes included, so a column is exact only on lines without them;
        // end() sets the count back to 1.
        column_ += static_cast<int>(text.size());
        return *this;
    }
    void end() {
        out_ += "\r\n";
        column_ = 1;
    }

  private:
    std::string& out_;
    int column_ = 1;
};

std::string printedNumber(std::int16_t value) {
    return numberText(static_cast<long>(value));
}

}  // namespace

std::string skedPrintText(const SkedList& list, const std::string& myCall,
                          const std::string& dateString) {
    std::string out;
    PrintLine line(out);
    line.put("\x0E  METEOR-SCATTER SCHEDULES").end();
    line.put("\x0E\x1B:  " + myCall + ". On " + dayMonthYear(dateString) + ": " +
             numberText(static_cast<long>(list.count())) + "schedules")
        .end();
    line.end();
    line.at(5, "DD-MM TIME")
        .at(17, " CALL")
        .at(26, "FREQ")
        .at(32, "SPEED")
        .at(38, "RXSPD")
        .at(44, "STR")
        .at(50, "INFO")
        .end();
    line.end();
    for (const SkedRecord& sked : list.skeds) {
        line.at(5, sked.dateTime)
            .at(17, sked.call)
            .at(27, sked.freq)
            .at(32, printedNumber(sked.speed))
            .at(38, printedNumber(sked.rxsp))
            .at(45, sked.str)
            .at(50, sked.info)
            .end();
    }
    return out;
}

}  // namespace trelvik
