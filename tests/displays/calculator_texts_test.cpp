// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "displays/calculator.h"

namespace trelvik {
namespace {

// The place after the comma belongs to the sign: a positive declination leaves a blank there, as
// in "350, 58", and a negative one fills it, as in "0,-12.5".
TEST(CalculatorTextsTest, ManualRadiantTextAndRange) {
    EXPECT_EQ(manualRadiantText(350, 58), "RA,DE= 350, 58");
    EXPECT_EQ(manualRadiantText(0, -12.5f), "RA,DE= 0,-12.5");
    struct Case {
        float ra;
        float de;
        bool accepted;
    };
    // Both ranges include their ends: RA from 0 to 360 and declination from -90 to 90.
    const Case cases[] = {{365, 0, false}, {360, 0, true},     {0, 0, true},
                          {-1, 0, false},  {350, 58, true},    {10, 90, true},
                          {10, -90, true}, {10, 90.5f, false}, {10, -91, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(manualRadiantInRange(c.ra, c.de), c.accepted) << c.ra << "," << c.de;
    }
}

// The fraction of the hour becomes minutes and both parts keep their leading zeros, so 0.5 reads
// 0030 and 9 reads 0900.
TEST(CalculatorTextsTest, BestEfficiencyHourInFourDigits) {
    struct Case {
        float hours;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0030"}, {12.5f, "1230"}, {0, "0000"}, {23.5f, "2330"}, {9, "0900"}};
    for (const Case& c : cases) EXPECT_EQ(maxEfficiencyHourText(c.hours), c.text) << c.hours;
}

TEST(CalculatorTextsTest, SummaryClicks) {
    struct Case {
        int row;
        int column;
        const char* command;
        float offsetDeg;  // for "OFFSET"
    };
    // The pairs next to each other mark the edges: column 61 still belongs to the offsets and 60
    // does not, row 20 does and 21 does not, and "S" ends at column 76.
    const Case cases[] = {
        {14, 70, "OFFSET", 30}, {12, 61, "OFFSET", 10}, {20, 80, "OFFSET", 90}, {12, 60, " ", 0},
        {21, 70, " ", 0},       {2, 71, "G", 0},        {3, 71, "L", 0},        {4, 71, "W", 0},
        {5, 71, "E", 0},        {6, 71, "R", 0},        {8, 71, "+", 0},        {8, 74, "-", 0},
        {23, 74, "O", 0},       {24, 74, "M", 0},       {7, 71, "S", 0},        {7, 76, "S", 0},
        {7, 77, " ", 0},        {2, 72, " ", 0},
    };
    for (const Case& c : cases) {
        // No offset in the table is negative, so an "OFFSET" click that fails to set the value
        // cannot pass.
        float offset = -1;
        EXPECT_EQ(summaryClickCommand(c.row, c.column, offset), c.command)
            << c.row << "," << c.column;
        if (std::string(c.command) == "OFFSET") {
            EXPECT_FLOAT_EQ(offset, c.offsetDeg);
        }
    }
}

}  // namespace
}  // namespace trelvik
