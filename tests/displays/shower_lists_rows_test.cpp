// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "displays/shower_lists.h"

namespace trelvik {
namespace {

// The rows are fixed-width text. The name is compared with its padding and, in minor rows, its
// leading blank, always 14 characters. A peak given as a word instead of a date comes out as day 0
// and month 0.
TEST(ShowerListsTest, FieldsTakenByColumn) {
    struct Case {
        const char* row;
        std::int16_t day;
        std::int16_t month;
        const char* text;
        float ra;
        float de;
    };
    const Case cases[] = {
        {MINOR_SHOWER_ROWS_PAGE_1[3], 0, 0, " Virginids    ", 195, -4},  // peak "many"
        {MINOR_SHOWER_ROWS_PAGE_1[11], 16, 5, " May Arietids ", 37, 18},
        {MINOR_SHOWER_ROWS_PAGE_2[5], 20, 9, " Piscids S    ", 5, -1},
        {MINOR_SHOWER_ROWS_PAGE_1[2], 1, 2, " Cap/Sagittari", 299, -15},
        {MINOR_SHOWER_ROWS_PAGE_1[0], 16, 1, " d-Cancrids   ", 130, 20},
        {MAJOR_SHOWER_ROWS[6], 12, 8, "PERSEIDS      ", 0, 0},
        {MAJOR_SHOWER_ROWS[0], 3, 1, "QUADRANTIDS   ", 0, 0},
    };
    for (const Case& c : cases) {
        const ShowerListChoice choice = choiceFromRow(c.row);
        EXPECT_EQ(choice.peakDay, c.day) << c.row;
        EXPECT_EQ(choice.peakMonth, c.month) << c.row;
        EXPECT_EQ(choice.showerText, c.text) << c.row;
        // The leading blank of the name tells a minor row from a major one. For major rows the
        // zeros in the table are not compared.
        if (c.text[0] == ' ') {  // minor rows carry a radiant
            EXPECT_FLOAT_EQ(choice.raDeg, c.ra) << c.row;
            EXPECT_FLOAT_EQ(choice.deDeg, c.de) << c.row;
        }
    }
}

TEST(ShowerListsTest, LeadingValueReadsLikeTheProgramsNumbers) {
    struct Case {
        const char* text;
        float value;
    };
    // Leading blanks are skipped, a sign and a decimal point are accepted, and reading stops at
    // the first character that does not fit: "2.5x" gives 2.5 and " 12-" gives 12. Text without
    // any number gives 0 rather than an error.
    const Case cases[] = {{"037", 37},    {"+18", 18},  {"-01", -1},
                          {"ma", 0},      {" 12-", 12}, {"", 0},
                          {"2.5x", 2.5f}, {"-", 0},     {"  -7.25", -7.25f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(leadingValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace trelvik
