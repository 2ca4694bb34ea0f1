// Names and the value-by-value reading of the measured data files.

#include <gtest/gtest.h>

#include "displays/measured_data_files.h"

namespace trelvik {
namespace {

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
    for (const Case& c : cases) {
        EXPECT_EQ(steppedYearText(c.text, c.step), c.expected) << c.text << " " << c.step;
    }
    EXPECT_EQ(twoDigitYearText(1997), "97");
    EXPECT_EQ(twoDigitYearText(2000), "00");
    EXPECT_EQ(twoDigitYearText(2026), "26");
    EXPECT_EQ(measuredCountsFileName("per", "97"), "per97.m");
    EXPECT_EQ(monthlyAveragesFileName(7), "AVR07.txt");
    EXPECT_EQ(monthlyAveragesFileName(12), "AVR12.txt");
}

TEST(MeasuredDataFiles, ValuesEndAtBlanksCommasAndLineEnds) {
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
    for (double expected : {0.0833, 0.0, 7.0, 2.0}) {
        ASSERT_TRUE(reader.readNumber(value));
        EXPECT_DOUBLE_EQ(value, expected);
    }
    EXPECT_TRUE(reader.atEnd());  // the end mark ends the text
    EXPECT_FALSE(reader.readNumber(value));
    EXPECT_FALSE(reader.readString(text));
}

TEST(MeasuredDataFiles, AWordWhereANumberBelongsIsRefusedAndPassed) {
    MeasuredValueReader reader("abc 5");
    double value = 1.0;
    EXPECT_FALSE(reader.readNumber(value));
    ASSERT_TRUE(reader.readNumber(value));
    EXPECT_DOUBLE_EQ(value, 5.0);
}

}  // namespace
}  // namespace trelvik
