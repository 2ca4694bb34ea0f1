// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/shower_files.h"

#include "platform/files/files.h"
#include "propagation/calendar.h"
#include "propagation/data_items.h"

namespace trelvik {

namespace {

// The largest of the real files is a few kilobytes.
constexpr std::size_t DATA_FILE_LIMIT = std::size_t{4} << 20;

// Opens name in the data folder after setting the file kind; false after a reported failure.
bool readDataFile(const ShowerTables& tables, const std::string& name, std::int16_t kind,
                  ErrorHandler& errors, std::string& text) {
    errors.missingFileKind = kind;
    const auto found = findFile(tables.dataDirectory, name);
    // When the search finds nothing, the plain path is still tried, so that the failed read
    // supplies the error code for the handler.
    const int error =
        readTextFile(found ? *found : tables.dataDirectory / name, text, DATA_FILE_LIMIT);
    if (error != 0) {
        errors.handleRunTimeError(error);
        return false;
    }
    return true;
}

// Reads the items of one row in order; the first failing status wins.
class RowReader {
  public:
    // Holds the caller's reader by reference, so each new RowReader goes on at the item where the
    // last row stopped.
    explicit RowReader(DataItemReader& in) : in_(in) {}
    RowReader& text(std::string& v) { return take(in_.readString(v)); }
    RowReader& single(float& v) { return take(in_.readSingle(v)); }
    RowReader& integer(std::int16_t& v) { return take(in_.readInteger(v)); }
    ItemStatus status() const { return status_; }
    // Marks a row whose items were readable but whose values are unusable. An earlier read failure
    // keeps its own status.
    void reject() {
        if (status_ == ItemStatus::Ok) status_ = ItemStatus::Bad;
    }

  private:
    // The read has already run when its status arrives here, so a chain goes on consuming items
    // after a failure; only the recorded status stays at the first one.
    RowReader& take(ItemStatus s) {
        if (status_ == ItemStatus::Ok) status_ = s;
        return *this;
    }
    DataItemReader& in_;
    ItemStatus status_ = ItemStatus::Ok;
};

// The month is tested first, so daysInMonth is only asked about 1 to 12. The leap year 2000 lets
// 29 February through, while 30 February and 31 April fail.
bool validPeakDate(std::int16_t month, std::int16_t day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(2000, month);
}

}  // namespace

std::string regionalTableName(float latitudeDeg) {
    if (latitudeDeg > 40.0f) return "EURO.DAT";
    if (latitudeDeg > 0.0f) return "FLORIDA.DAT";
    return "AUSTRAL.DAT";
}

// Exactly 40 degrees counts as north here but not in regionalTableName: a station at 40.0 uses
// "peakdatn.dat" together with "FLORIDA.DAT".
std::string majorShowerFileName(float latitudeDeg) {
    return latitudeDeg >= 40.0f ? "peakdatn.dat" : "peakdats.dat";
}

// Must split at the same latitude as majorShowerFileName, because row i of the history belongs to
// entry i of the major showers.
std::string zhrHistoryFileName(float latitudeDeg) {
    return latitudeDeg >= 40.0f ? "zhrdatan.dat" : "zhrdatas.dat";
}

void loadRegionalTable(ShowerTables& tables, const StationParameters& station,
                       ErrorHandler& errors) {
    // Set before anything can fail, so every early return below leaves it set and
    // selectCurrentShower does not load again.
    tables.regionalLoaded = true;
    tables.regionalRows.clear();
    std::string text;
    if (!readDataFile(tables, regionalTableName(station.latitudeDeg), FILE_KIND_SHOWER_LIST, errors,
                      text)) {
        return;
    }
    DataItemReader in(text);
    while (!in.atEnd()) {
        // Checked only while items remain: a file of exactly 60 rows passes, and a 61st is
        // reported with the first 60 kept.
        if (tables.regionalRows.size() == MAX_REGIONAL_ROWS) {
            errors.handleRunTimeError(ERR_INPUT_PAST_END);
            return;
        }
        ShowerRecord r;
        RowReader row(in);
        // The chain order is the file's column order, so moving a call shifts the values that
        // follow. Here the day comes before the month, the reverse of the major shower file.
        row.single(r.keyLongitudeDeg)
            .text(r.name)
            .single(r.peakLongitudeDeg)
            .single(r.peakZhr)
            .single(r.raDeg)
            .single(r.deDeg)
            .integer(r.peakDay)
            .integer(r.peakMonth)
            .single(r.raDriftDegPerDay)
            .single(r.deDriftDegPerDay)
            .single(r.velocityKms)
            .single(r.populationIndex)
            .single(r.widthDeg);
        // A zero width or velocity would divide by zero in the rates.
        if (!validPeakDate(r.peakMonth, r.peakDay) || !(r.widthDeg > 0.0f) ||
            !(r.velocityKms > 0.0f)) {
            row.reject();
        }
        // The faulty row is not stored and reading ends here, which leaves the rows before it
        // usable.
        if (row.status() != ItemStatus::Ok) {
            errors.handleRunTimeError(ERR_INPUT_PAST_END);
            return;
        }
        // File order is kept because the search in selectCurrentShower depends on it.
        tables.regionalRows.push_back(r);
    }
}

void loadMajorShowerFiles(ShowerTables& tables, const StationParameters& station,
                          ErrorHandler& errors) {
    tables.majorLoaded = true;
    tables.majorShowers.clear();
    // Every year starts at 1, the same value a 0 in the file gets, so years that are never read
    // look like years without a rate.
    for (auto& row : tables.zhrHistory) row.fill(1);

    std::string text;
    if (readDataFile(tables, majorShowerFileName(station.latitudeDeg), FILE_KIND_PEAKDAT, errors,
                     text)) {
        DataItemReader in(text);
        // A fault only ends the loop instead of returning, since the rate history below is still
        // to be read.
        bool fault = false;
        while (!in.atEnd() && !fault) {
            if (tables.majorShowers.size() == MAJOR_SHOWER_COUNT) {
                fault = true;
                break;
            }
            MajorShower m;
            RowReader row(in);
            row.text(m.name)
                .single(m.radiantRaDeg)
                .single(m.radiantDeDeg)
                .single(m.peakLongitudeJ2000Deg)
                .text(m.widthText)
                .text(m.accuracyText)
                .integer(m.nominalPeakMonth)
                .integer(m.nominalPeakDay)
                .text(m.zhrText)
                .single(m.velocityKms)
                .text(m.noteText)
                .text(m.codeText);
            if (!validPeakDate(m.nominalPeakMonth, m.nominalPeakDay)) row.reject();
            if (row.status() != ItemStatus::Ok) {
                fault = true;
                break;
            }
            tables.majorShowers.push_back(m);
        }
        // One report covers a bad row, a thirteenth row and a file with too few rows. A file that
        // could not be read was already reported by readDataFile and does not get here.
        if (fault || tables.majorShowers.size() != MAJOR_SHOWER_COUNT) {
            errors.handleRunTimeError(ERR_INPUT_PAST_END);
        }
    }

    if (!readDataFile(tables, zhrHistoryFileName(station.latitudeDeg), FILE_KIND_ZHRDATA, errors,
                      text)) {
        return;
    }
    DataItemReader in(text);
    // The values run shower by shower, 31 years each, so the 32nd value is the second shower's
    // 1980. A full file holds 12 x 31 = 372.
    for (auto& row : tables.zhrHistory) {
        for (auto& value : row) {
            if (in.atEnd()) return;  // a short history leaves the rest without bars
            std::int16_t v = 0;
            // A negative or unreadable value stops the reading; the values before it stay and the
            // rest remain 1.
            if (in.readInteger(v) != ItemStatus::Ok || v < 0) {
                errors.handleRunTimeError(ERR_INPUT_PAST_END);
                return;
            }
            value = v == 0 ? 1 : v;
        }
    }
    // Reached only with the table full, so a 373rd item is reported while all 372 values are kept.
    if (!in.atEnd()) errors.handleRunTimeError(ERR_INPUT_PAST_END);
}

}  // namespace trelvik
