// SPDX-License-Identifier: GPL-3.0-or-later
// Names and the value-by-value reading of the measured data files.

#include <gtest/gtest.h>

#include "displays/measured_data_files.h"
#include "propagation/data_items.h"

namespace trelvik {
namespace {

// Checks how measured data files are named and read, first on literal inputs and then on the
// shipped files. A file name comes from a shower's prefix and a two-digit year, or from a month
// number, and a reader then steps through the file's text value by value. The last test joins the
// two: it builds the names, loads the files through readMeasuredDataFile and reads records until
// atEnd. Strings and numbers are taken by different calls, so the calls must follow the order of
// the values in the text.
TEST(MeasuredDataFiles, PrefixesByExactShowerName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Quadrantids", "qua"},
        {"April Lyrids", "alyr"},
        {"e-Aquarids", "eaqu"},
        {"Arietids", "ari"},
        {"z-Perseids", "zper"},
        {"d-Aquarids S", "daqu"},
        {"Perseids", "per"},
        {"a-Aurigids", "aaur"},
        {"Orionids", "ori"},
        {"Leonids", "leo"},
        {"Phoenicids", "pho"},
        {"Geminids", "gem"},
        {"Ursids", "urs"},
        {"perseids", ""},
        {"Perseids ", ""},
        {"Taurids", ""},
        {"", ""},
    };
    // The match is exact in case and blanks: "perseids" and "Perseids " give the empty prefix,
    // just as a name outside the list does.
    for (const auto& [name, prefix] : cases) EXPECT_EQ(measuredCountsPrefix(name), prefix) << name;
}

TEST(MeasuredDataFiles, YearTextSteppingWrapsTheCentury) {
    struct Case {
        const char* text;
        int step;
        const char* expected;
    };
    const Case cases[] = {
        {"10", -1, "09"}, {"00", -1, "99"}, {"99", 1, "00"},  {"97", 1, "98"},
        {"09", 1, "10"},  {"01", -1, "00"}, {"26", -1, "25"},
    };
    // The year text steps round a hundred and keeps two digits: "00" less one is "99", "99" plus
    // one is "00", and "10" less one is "09" with its zero.
    for (const Case& c : cases) {
        EXPECT_EQ(steppedYearText(c.text, c.step), c.expected) << c.text << " " << c.step;
    }
    EXPECT_EQ(twoDigitYearText(1997), "97");
    EXPECT_EQ(twoDigitYearText(2000), "00");
    EXPECT_EQ(twoDigitYearText(2026), "26");
    EXPECT_EQ(measuredCountsFileName("per", "97"), "per97.m");
    // The month is padded to two digits, so month 7 gives AVR07.txt and month 12 fits as it is.
    EXPECT_EQ(monthlyAveragesFileName(7), "AVR07.txt");
    EXPECT_EQ(monthlyAveragesFileName(12), "AVR12.txt");
}

TEST(MeasuredDataFiles, ValuesEndAtBlanksCommasAndLineEnds) {
    // A comma inside quotes belongs to the string, while unquoted text ends at a blank. A blank
    // followed by a comma or a line end separates once, so "7 ,  2" gives 7 and then 2 with no
    // empty value between them.
    MeasuredValueReader reader(
        "\"12-08-97 simulated, example\",  00:00 \r\n0 1.5 20,3\r\n  \"12-08-97\",\"0005\"\r\n"
        ".0833,,7 ,  2\r\n\x1A trailing");
    std::string text;
    double value = 0.0;
    ASSERT_TRUE(reader.readString(text));
    EXPECT_EQ(text, "12-08-97 simulated, example");
    ASSERT_TRUE(reader.readString(text));
    EXPECT_EQ(text, "00:00");
    for (double expected : {0.0, 1.5, 20.0, 3.0}) {
        ASSERT_TRUE(reader.readNumber(value));
        EXPECT_DOUBLE_EQ(value, expected);
    }
    ASSERT_TRUE(reader.readString(text));
    EXPECT_EQ(text, "12-08-97");
    ASSERT_TRUE(reader.readString(text));
    EXPECT_EQ(text, "0005");
    // Two commas in a row hold an empty value that reads as zero: ".0833,,7" gives 0.0833, 0 and
    // 7.
    for (double expected : {0.0833, 0.0, 7.0, 2.0}) {
        ASSERT_TRUE(reader.readNumber(value));
        EXPECT_DOUBLE_EQ(value, expected);
    }
    EXPECT_TRUE(reader.atEnd());  // the end mark ends the text
    // Past the end mark both kinds of read fail, so the word behind the mark is not handed out.
    EXPECT_FALSE(reader.readNumber(value));
    EXPECT_FALSE(reader.readString(text));
}

TEST(MeasuredDataFiles, AWordWhereANumberBelongsIsRefusedAndPassed) {
    MeasuredValueReader reader("abc 5");
    double value = 1.0;
    // The failed read still uses up the word; otherwise the next call would meet "abc" again and
    // not reach the 5.
    EXPECT_FALSE(reader.readNumber(value));
    ASSERT_TRUE(reader.readNumber(value));
    EXPECT_DOUBLE_EQ(value, 5.0);
}

// The example files shipped in data/msdata: every recorded shower in the two example years,
// CR LF line ends, the note that they are simulated, and whole records to the end.
TEST(MeasuredDataFiles, ShippedExamplesAreCompleteAndSaySoInTheirNote) {
    const std::filesystem::path data = std::filesystem::path(TRELVIK_SOURCE_DIR) / "data";
    for (const char* shower :
         {"Quadrantids", "April Lyrids", "e-Aquarids", "Arietids", "z-Perseids", "d-Aquarids S",
          "Perseids", "a-Aurigids", "Orionids", "Leonids", "Phoenicids", "Geminids", "Ursids"}) {
        for (const char* year : {"97", "26"}) {
            const std::string name = measuredCountsFileName(measuredCountsPrefix(shower), year);
            std::string text;
            ASSERT_TRUE(readMeasuredDataFile(data, name, text)) << name;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\n') {
                    // Testing i > 0 first keeps i - 1 from wrapping round when a file starts with
                    // a line feed.
                    ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
                }
            }
            MeasuredValueReader reader(text);
            std::string date;
            std::string time;
            ASSERT_TRUE(reader.readString(date) && reader.readString(time)) << name;
            // The date takes the first eight characters, so the rest is the note with its leading
            // blank. A string shorter than eight would make substr throw.
            EXPECT_EQ(date.substr(8), " simulated example") << name;
            // The note goes after a blank at row 24, column 44 and must end before "end" at 68.
            EXPECT_LE(44 + 1 + date.size() - 9, 68u) << name;
            EXPECT_EQ(time.size(), 5u) << name;
            long samples = 0;
            // Starting below zero lets a first value of 0 pass the strict comparison.
            double previous = -1.0;
            while (!reader.atEnd()) {
                double values[4] = {};
                // Four numbers make a record, and a file cut off inside one fails here, as atEnd
                // is asked between records.
                for (double& v : values)
                    ASSERT_TRUE(reader.readNumber(v)) << name << " " << samples;
                ++samples;
                EXPECT_GT(values[0], previous) << name << " " << samples;
                previous = values[0];
                // A date and time follow record 1 and then every 24th after it: 25, 49 and so on.
                // They must be taken here, or the next number read would meet text.
                if ((samples - 1) % 24 == 0) {
                    ASSERT_TRUE(reader.readString(date) && reader.readString(time)) << name;
                    EXPECT_EQ(date.size(), 8u) << name;
                }
            }
            EXPECT_EQ(samples, 96 * 12) << name;
        }
    }
    for (int month = 1; month <= 12; ++month) {
        std::string text;
        ASSERT_TRUE(readMeasuredDataFile(data, monthlyAveragesFileName(month), text)) << month;
        DataItemReader reader(text);
        int days = 0;
        while (!reader.atEnd()) {
            std::int16_t count = 0;
            ASSERT_EQ(reader.readInteger(count), ItemStatus::Ok) << month;
            EXPECT_GT(count, 0) << month;
            EXPECT_LE(count, 100) << month;  // inside the chart's ten grid lines
            ++days;
        }
        // February counts 28 days, so a shipped file with a value for the 29th would fail.
        const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        EXPECT_EQ(days, monthDays[month - 1]) << month;
    }
}

}  // namespace
}  // namespace trelvik
