// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/line_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "station/item_reader.h"

namespace trelvik {
namespace {

// Checks the text lines written for floats, sixteen-bit integers and strings, mostly by passing
// them through ItemReader again. The helper here adds the line end that a file would have and
// expects the read to succeed. Numbers carry a sign position in front and one blank behind;
// strings are quoted only where the reader would otherwise change or split them.
float readBack(const std::string& line) {
    std::string text = line + "\r\n";
    ItemReader in(text);
    float value = 0.0f;
    EXPECT_EQ(in.readSingle(value), 0) << line;
    return value;
}

TEST(FloatLine, WritesTheShortestFormAndReadsItBack) {
    struct Case {
        float value;
        const char* line;
    };
    // At most seven digits are written, without a zero before the point. 1234567 still fits, while
    // 12345678 is rounded to 1.234568E+07. 0.04166667 would need more than seven decimals and
    // takes the exponent form, but .001 does not.
    const Case cases[] = {
        {2.5f, " 2.5 "},
        {0.25f, " .25 "},
        {200.0f, " 200 "},
        {-1.5f, "-1.5 "},
        {2.041667f, " 2.041667 "},
        {52.0625f, " 52.0625 "},
        {0.04166667f, " 4.166667E-02 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {1.0f, " 1 "},
        {0.001f, " .001 "},
        {-0.5f, "-.5 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {1.0e7f, " 1E+07 "},
        {1.0e-10f, " 1E-10 "},
        {-3.0e20f, "-3E+20 "},
        {0.1f, " .1 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatLineText(c.value), c.line) << c.value;
        float back = readBack(c.line);
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 5e-7) << c.line;
    }
}

TEST(FloatLine, EveryWrittenValueReadsBackWithinSinglePrecision) {
    // The fixed seed repeats the same values in each run. Drawing bit patterns instead of values
    // spreads the test over the whole range of exponents.
    std::mt19937 engine(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t pattern = bits(engine);
        float value = 0.0f;
        static_assert(sizeof value == sizeof pattern);
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value)) continue;
        std::string line = floatLineText(value);
        ASSERT_TRUE(line.front() == ' ' || line.front() == '-') << line;
        ASSERT_EQ(line.back(), ' ') << line;
        float back = readBack(line);
        // Zero is settled here because the relative error below divides by the value.
        if (value == 0.0f) {
            ASSERT_EQ(back, 0.0f);
            continue;
        }
        double error = std::fabs((static_cast<double>(back) - value) / value);
        worst = std::max(worst, error);
        // Denormals carry fewer bits than seven digits; the others are within half a unit of
        // the seventh digit plus the rounding to a single.
        if (std::fabs(value) >= 1.2e-38f) {
            // Half a unit of the seventh digit is relatively largest at 1.000000, where it is
            // 5e-7; 6e-8 is about 2^-24, the rounding to a single.
            ASSERT_LE(error, 5e-7 + 6e-8) << line << " for " << value;
        }
    }
    RecordProperty("largest relative error", std::to_string(worst));
}

TEST(FloatLine, NonFiniteValuesStillWriteANumberTheReaderAccepts) {
    // NaN is written as 0, and the infinities as finite numbers near the limit of a single, which
    // keeps the reader from returning its overflow error.
    EXPECT_EQ(floatLineText(std::nanf("")), " 0 ");
    float big = readBack(floatLineText(INFINITY));
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_GT(big, 3.4e38f);
    EXPECT_LT(readBack(floatLineText(-INFINITY)), -3.4e38f);
}

TEST(IntegerLine, SignPositionDigitsAndOneBlank) {
    EXPECT_EQ(integerLineText(144), " 144 ");
    EXPECT_EQ(integerLineText(0), " 0 ");
    EXPECT_EQ(integerLineText(-5), "-5 ");
    EXPECT_EQ(integerLineText(-32768), "-32768 ");
    EXPECT_EQ(integerLineText(32767), " 32767 ");
}

TEST(StringLine, ValuesTheReaderWouldSplitAreQuoted) {
    struct Case {
        const char* value;
        const char* line;
        const char* readBack;
    };
    // A comma or a leading blank calls for quotes, a trailing blank does not. Inner double quotes
    // are dropped because they would end the item early, and line breaks become blanks.
    const Case cases[] = {
        {"OH5XX", "OH5XX", "OH5XX"},        {"", "", ""},
        {"OH5,XX", "\"OH5,XX\"", "OH5,XX"}, {" LEAD", "\" LEAD\"", " LEAD"},
        {"\"Q\",X", "\"Q,X\"", "Q,X"},      {"A\rB\nC", "A B C", "A B C"},
        {"TRAIL ", "TRAIL ", "TRAIL "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringLineText(c.value), c.line);
        std::string text = std::string(c.line) + "\r\n";
        ItemReader in(text);
        std::string value;
        ASSERT_EQ(in.readString(value), 0);
        EXPECT_EQ(value, c.readBack);
        // Nothing may be left over, which shows that one value makes exactly one item.
        EXPECT_TRUE(in.atEnd()) << c.line;
    }
}

}  // namespace
}  // namespace trelvik
