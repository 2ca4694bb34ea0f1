// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/console.h"

namespace trelvik {
namespace {

// Pins the text numberText gives for single, double and whole values, above all where plain digits
// give way to an exponent.
TEST(NumberText, SingleValuesAsThePcPrintsThem) {
    // The literal 9999999.5f is already 10000000 when stored: singles lie 1 apart there and the
    // tie goes to the even neighbour.
    const std::vector<std::pair<float, std::string>> cases = {
        {144.0f, " 144 "},
        {0.25f, " .25 "},
        {-1.5f, "-1.5 "},
        {0.0f, " 0 "},
        {0.1f, " .1 "},
        {-0.001f, "-.001 "},
        {1.0f / 3.0f, " .3333333 "},
        {2.0f / 3.0f, " .6666667 "},
        {123456.7f, " 123456.7 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {1e7f, " 1E+07 "},
        {1e-7f, " .0000001 "},  // seven digits still hold it unscaled
        {1e-8f, " 1E-08 "},
        {-2.5e-9f, "-2.5E-09 "},
        {9999999.5f, " 1E+07 "},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(numberText(value), expected) << value;
    }
}

// The L suffix picks the long overload; a plain int would be ambiguous between float, double and
// long.
TEST(NumberText, DoubleAndWholeValues) {
    EXPECT_EQ(numberText(1.0 / 3.0), " .3333333333333333 ");
    EXPECT_EQ(numberText(0.1), " .1 ");
    EXPECT_EQ(numberText(1e17), " 1D+17 ");
    EXPECT_EQ(numberText(-42L), "-42 ");
    EXPECT_EQ(numberText(0L), " 0 ");
    EXPECT_EQ(numberText(32767L), " 32767 ");
}

}  // namespace
}  // namespace trelvik
