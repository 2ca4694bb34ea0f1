// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/item_reader.h"

#include <gtest/gtest.h>

namespace trelvik {
namespace {

// Checks the reader that takes items one after another from a text, as strings, doubles,
// sixteen-bit integers or singles. A successful call returns 0 and moves on by one item, so
// expected values stand in text order. Code 62 means that no item is left, and 6 that a number
// does not fit its type.
TEST(ItemReader, NumbersEndAtBlankCommaOrLineEnd) {
    ItemReader in("  12 \r\n3,4\r\n 5 6\r\n-7.5E+01\n.5D1\r\nabc\r\n12xyz\r\n\r\n");
    double v = 0.0;
    // A blank also separates numbers, so "5 6" gives two. D works as an exponent letter, "12xyz"
    // gives its leading 12, and "abc" and the empty line give 0.
    const double expected[] = {12, 3, 4, 5, 6, -75, 5, 0, 12, 0};
    for (double e : expected) {
        ASSERT_EQ(in.readNumber(v), 0);
        EXPECT_EQ(v, e);
    }
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.readNumber(v), 62);
}

TEST(ItemReader, StringsKeepBlanksInsideAndEndAtCommaOrLineEnd) {
    ItemReader in("  AB CD \r\nX,Y\r\n\r\n\"Q,R\" tail,next\r\nlast");
    std::string s;
    const char* expected[] = {"AB CD ", "X", "Y", "", "Q,R", "next", "last"};
    for (const char* e : expected) {
        ASSERT_EQ(in.readString(s), 0);
        EXPECT_EQ(s, e);
    }
    EXPECT_EQ(in.readString(s), 62);
}

TEST(ItemReader, CtrlZEndsTheText) {
    // The literal is split because B is a hex digit and would otherwise become part of the \x1a
    // escape.
    ItemReader in(
        "A\r\n\x1a"
        "B\r\n");
    std::string s;
    EXPECT_EQ(in.readString(s), 0);
    EXPECT_EQ(in.readString(s), 62);
}

TEST(ItemReader, IntegersRoundHalvesToEvenAndOverflowBeyondSixteenBits) {
    struct Case {
        const char* text;
        int error;
        int value;
    };
    // Ties go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    const Case cases[] = {
        {" 144 ", 0, 144},   {"2.5", 0, 2},         {"3.5", 0, 4},   {"-2.5", 0, -2},
        {"32767", 0, 32767}, {"-32768", 0, -32768}, {"32768", 6, 0}, {"1E+30", 6, 0},
        {"1E+999", 6, 0},    {"1E-999", 0, 0},      {"+7", 0, 7},    {"-", 0, 0},
    };
    for (const Case& c : cases) {
        ItemReader in(c.text);
        std::int16_t value = 0;
        EXPECT_EQ(in.readInteger(value), c.error) << c.text;
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ItemReader, SinglesOverflowBeyondTheSingleRange) {
    float value = 0.0f;
    ItemReader big("4E+38");
    EXPECT_EQ(big.readSingle(value), 6);
    ItemReader fits("3.4E+38");
    EXPECT_EQ(fits.readSingle(value), 0);
    EXPECT_FLOAT_EQ(value, 3.4e38f);
}

}  // namespace
}  // namespace trelvik
