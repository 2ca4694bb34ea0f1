// SPDX-License-Identifier: GPL-3.0-or-later
// Bad data files: each reaches the error path with its file kind, and nothing read from a
// damaged file can upset the engine.

#include <gtest/gtest.h>

#include <cmath>

#include "propagation/data_items.h"
#include "propagation/prediction_table.h"
#include "propagation/shower_files.h"
#include "propagation_fixture.h"

namespace trelvik {
namespace {

using testing::RecordingErrorHandler;
using testing::ScratchFolder;

// One reader serves all the reads, each going on where the last stopped, so their order must match
// the text.
TEST(DataItems, FreeFieldForm) {
    // The literal is split before 99 because a hex escape takes every hex digit that follows;
    // joined, the end mark and the digits would be one escape.
    DataItemReader in(
        "  12, \"Q, R\" ,abc def  ,\r\n\r\n-7.5\r\n\".5\",.5,+3,1D2\n,4\x1A"
        "99");
    std::string s;
    float f = 0;
    ASSERT_EQ(in.readSingle(f), ItemStatus::Ok);
    EXPECT_EQ(f, 12.0f);
    // The comma inside the quotes belongs to the text, and the blanks outside them are dropped.
    ASSERT_EQ(in.readString(s), ItemStatus::Ok);
    EXPECT_EQ(s, "Q, R");
    // An unquoted text keeps its inner blank but loses the trailing ones.
    ASSERT_EQ(in.readString(s), ItemStatus::Ok);
    EXPECT_EQ(s, "abc def");
    ASSERT_EQ(in.readSingle(f), ItemStatus::Ok) << "a row may span lines";
    EXPECT_EQ(f, -7.5f);
    // The bad item is still consumed: the next read gives the unquoted .5 after it.
    EXPECT_EQ(in.readSingle(f), ItemStatus::Bad) << "a quoted text is no number";
    // The D in 1D2 marks an exponent as E does, giving 100. The line end closes that item, so the
    // comma on the next line follows an empty one, which reads as 0 with status Ok.
    for (float expected : {0.5f, 3.0f, 100.0f, 0.0f, 4.0f}) {  // ",4": an empty item first
        ASSERT_EQ(in.readSingle(f), ItemStatus::Ok);
        EXPECT_EQ(f, expected);
    }
    EXPECT_TRUE(in.atEnd()) << "Ctrl+Z ends the text";
    EXPECT_EQ(in.readString(s), ItemStatus::EndOfData);
}

// 1e999 is too large even for a double, while 1e39 fits a double but not a float, whose limit is
// about 3.4e38. A number with trailing characters is bad as a whole; its leading digits are not
// used.
TEST(DataItems, NumbersThatAreNotFiniteAreBad) {
    for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "1e999", "1e39", "abc",
                             "1.5.2", "12abc", "--1", "\"1\""}) {
        DataItemReader in(text);
        float f = 0;
        EXPECT_EQ(in.readSingle(f), ItemStatus::Bad) << text;
    }
    std::int16_t i = 0;
    // 40000 is past the 32767 that a 16-bit integer holds, and it must be refused instead of
    // wrapping to a negative value.
    DataItemReader big("40000");
    EXPECT_EQ(big.readInteger(i), ItemStatus::Bad);
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    DataItemReader half("2.5,3.5");
    ASSERT_EQ(half.readInteger(i), ItemStatus::Ok);
    EXPECT_EQ(i, 2);
    ASSERT_EQ(half.readInteger(i), ItemStatus::Ok);
    EXPECT_EQ(i, 4);
}

// Thirteen items, the eighth being the month and the last the width. The damaged rows below change
// one item of this layout at a time.
std::string goodRegionalRow(int key) {
    return std::to_string(key) + ",\"Perseids\",140,110,48,58,12,8,1.48,0.21,59,2.2,3\r\n";
}

// Twelve items with the month seventh and the day eighth, the reverse of the order in the regional
// row. The quoted numbers are texts.
std::string goodMajorRow() {
    return "\"Perseids\",48,58,140,\"3 days\",\"+-6 hours\",8,12,\"110\",59,\"note\",\"PER\"\r\n";
}

std::string repeated(const std::string& row, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += row;
    return out;
}

// One line holds 31 values; the comma goes before every value but the first, as a trailing one
// would add an empty item.
std::string zhrRows(int rows, const std::string& value = "0") {
    std::string line;
    for (int j = 0; j < 31; ++j) line += (j ? "," : "") + value;
    return repeated(line + "\r\n", rows);
}

struct BadFile {
    const char* what;
    std::string regional;  // empty: the file is missing
    // Whole rows read before the damage stay in the table; the row that fails is not added, not
    // even in part.
    std::size_t rowsKept;
    int error;
};

TEST(DataFiles, DamagedRegionalTableReportedAsKind3) {
    const std::string good = goodRegionalRow(100);
    // The damage follows one good row, which shows that loading keeps what came before. A missing
    // file gives 53 and bad contents give 62. The table holds 60 rows, so the 61st is reported and
    // the first 60 stay.
    const BadFile cases[] = {
        {"missing", "", 0, 53},
        {"truncated row", good + "100,\"Perseids\",140,110,48", 1, 62},
        {"unterminated quote", good + "100,\"Perseids", 1, 62},
        {"text for a number", good + "abc,\"Perseids\",140,110,48,58,12,8,1,0,59,2,3\r\n", 1, 62},
        {"not a number", good + "nan,\"P\",140,110,48,58,12,8,1,0,59,2,3\r\n", 1, 62},
        {"infinity", good + "100,\"P\",140,inf,48,58,12,8,1,0,59,2,3\r\n", 1, 62},
        {"overflow", good + "100,\"P\",140,1e300,48,58,12,8,1,0,59,2,3\r\n", 1, 62},
        {"month 13", good + "100,\"P\",140,110,48,58,12,13,1,0,59,2,3\r\n", 1, 62},
        {"zero width", good + "100,\"P\",140,110,48,58,12,8,1,0,59,2,0\r\n", 1, 62},
        {"61 rows", repeated(good, 61), 60, 62},
    };
    for (const BadFile& c : cases) {
        // A fresh folder for each case keeps the file of one case from being found by the next.
        ScratchFolder folder("regional");
        if (!c.regional.empty()) folder.write("euro.dat", c.regional);  // any case
        const StationParameters station = testing::stationAt("JO20MM");
        ShowerTables tables;
        tables.dataDirectory = folder.path();
        RecordingErrorHandler errors;
        loadRegionalTable(tables, station, errors);
        ASSERT_EQ(errors.reports.size(), 1u) << c.what;
        EXPECT_EQ(errors.reports[0].errorNumber, c.error) << c.what;
        EXPECT_EQ(errors.reports[0].fileKind, FILE_KIND_SHOWER_LIST) << c.what;
        EXPECT_EQ(tables.regionalRows.size(), c.rowsKept) << c.what;
        // The flag is set even after a failure, so a later load does not read and report the same
        // file again.
        EXPECT_TRUE(tables.regionalLoaded) << "reported once per run";
    }
    // The limit itself: exactly 60 rows must load without a report, so the 61-row case fails on
    // the extra row alone.
    ScratchFolder folder("regional-full");
    folder.write("EURO.DAT", repeated(good, 60));
    ShowerTables tables;
    tables.dataDirectory = folder.path();
    RecordingErrorHandler errors;
    loadRegionalTable(tables, testing::stationAt("JO20MM"), errors);
    EXPECT_TRUE(errors.reports.empty()) << "60 rows fit";
    EXPECT_EQ(tables.regionalRows.size(), 60u);
}

TEST(DataFiles, DamagedMajorShowerFilesReportedAsKinds1And2) {
    const std::string twelve = repeated(goodMajorRow(), 12);
    struct Case {
        const char* what;
        std::string peaks;
        std::string zhr;
        std::vector<std::pair<int, std::int16_t>> reports;
    };
    // The peak file must hold exactly twelve showers, so 11 and 13 both fail. The history is
    // checked on one side only: 13 lines are too many, but 3 are accepted without a report.
    const Case cases[] = {
        {"both good", twelve, zhrRows(12), {}},
        {"peak file missing", "", zhrRows(12), {{53, FILE_KIND_PEAKDAT}}},
        {"history missing", twelve, "", {{53, FILE_KIND_ZHRDATA}}},
        {"11 showers", repeated(goodMajorRow(), 11), zhrRows(12), {{62, FILE_KIND_PEAKDAT}}},
        {"13 showers", repeated(goodMajorRow(), 13), zhrRows(12), {{62, FILE_KIND_PEAKDAT}}},
        {"truncated shower",
         repeated(goodMajorRow(), 11) + "\"Ursids\",217,76",
         zhrRows(12),
         {{62, FILE_KIND_PEAKDAT}}},
        {"nominal day 32",
         repeated(goodMajorRow(), 11) +
             "\"U\",217,76,270.7,\"a\",\"b\",12,32,\"10\",33,\"n\",\"U\"\r\n",
         zhrRows(12),
         {{62, FILE_KIND_PEAKDAT}}},
        {"history too long", twelve, zhrRows(13), {{62, FILE_KIND_ZHRDATA}}},
        {"negative rate", twelve, zhrRows(11) + zhrRows(1, "-5"), {{62, FILE_KIND_ZHRDATA}}},
        {"rate not a number", twelve, zhrRows(11) + zhrRows(1, "nan"), {{62, FILE_KIND_ZHRDATA}}},
        {"short history", twelve, zhrRows(3), {}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder("major");
        if (!c.peaks.empty()) folder.write("PEAKDATN.DAT", c.peaks);
        if (!c.zhr.empty()) folder.write("zhrdatan.dat", c.zhr);
        ShowerTables tables;
        tables.dataDirectory = folder.path();
        RecordingErrorHandler errors;
        loadMajorShowerFiles(tables, testing::stationAt("JO20MM"), errors);
        // The count is asserted first because the loop below indexes the recorded reports by the
        // expected ones.
        ASSERT_EQ(errors.reports.size(), c.reports.size()) << c.what;
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(errors.reports[i].errorNumber, c.reports[i].first) << c.what;
            EXPECT_EQ(errors.reports[i].fileKind, c.reports[i].second) << c.what;
        }
        EXPECT_LE(tables.majorShowers.size(), MAJOR_SHOWER_COUNT) << c.what;
        for (const auto& row : tables.zhrHistory) {
            // The good rows hold zeros, and some cases have no history at all, yet each stored
            // value must be at least 1.
            for (std::int16_t v : row) EXPECT_GE(v, 1) << c.what << ": every bar has a height";
        }
    }
}

// A damaged table leaves the engine with what it could read; a day table still comes out
// finite.
TEST(DataFiles, EngineRunsOnAfterAResumedError) {
    ScratchFolder folder("resumed");
    // The first row is sound and the second has an infinite item, so the engine goes on with one
    // shower row after the report.
    folder.write("EURO.DAT", goodRegionalRow(-10) + "5,\"X\",inf,1,1,1,1,1,1,1,1,1,1\r\n");
    const StationParameters station = testing::stationAt("JO20MM");
    PropagationState state;
    state.tables.dataDirectory = folder.path();
    state.path.partnerLocator = "KP20ME";
    state.time.predictionYear = 2024;
    state.time.predictionMonth = 8;
    state.time.predictionDay = 12;
    RecordingErrorHandler errors;
    SimulatedClock clock(0);
    // The table is loaded from within this call, so the report of the damaged file arrives here
    // with no separate load.
    buildPredictionTable(state, station, clock, errors);
    ASSERT_EQ(errors.reports.size(), 1u);
    EXPECT_EQ(errors.reports[0].fileKind, FILE_KIND_SHOWER_LIST);
    for (const HalfHourPrediction& e : state.day.entries) {
        EXPECT_TRUE(std::isfinite(e.showerZhr) && std::isfinite(e.waitMinutes));
    }

    // The state is reused with its shower list already loaded, so the damaged row is not expected
    // again. Of the two reports, only the number of the first is checked.
    StationParameters noFrequency = station;
    noFrequency.frequencyMhz = 0;
    RecordingErrorHandler zero;
    buildPredictionTable(state, noFrequency, clock, zero);
    evaluateNow(state, noFrequency, clock, zero);
    ASSERT_EQ(zero.reports.size(), 2u);
    EXPECT_EQ(zero.reports[0].errorNumber, ERR_DIVISION_BY_ZERO);
}

}  // namespace
}  // namespace trelvik
