// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/console.h"

namespace trelvik {
namespace {

struct MaskCase {
    const char* mask;
    std::vector<FormatValue> values;
    std::string expected;
};

const std::string DEG = "\xF8";

void expectMasks(const std::vector<MaskCase>& cases) {
    for (const MaskCase& c : cases) {
        EXPECT_EQ(formatUsing(c.mask, c.values), c.expected) << "mask \"" << c.mask << "\"";
    }
}

TEST(FormatUsing, ScreenMasksOfTheProgram) {
    expectMasks({
        // path summary: QTF, "°,", elevation, "°," in three, QRB, "km"
        {"###\\\\##.#\\ \\####\\\\",
         {45.0, DEG + ",", 2.5, DEG + ",", 1234.0, "km"},
         " 45" + DEG + ", 2.5" + DEG + ", 1234km"},
        // the prediction date: 3 January 1997
        {"##\\\\##\\\\####", {3.0, "-", 1.0, "-", 1997.0}, " 3-  1- 1997"},
        // the graph's hour line, 32 characters, waiting time and ZHR rounded to whole numbers
        {"## \\\\###\\\\####\\ \\###\\  \\\\  \\####",
         {5.0, "UT ", 45.0, "%", -190.0, "dB", 3.2, "min", "ZHR:", 13.1},
         " 5 UT 45% -190dB   3min ZHR:  13"},
        // a comma, a blank and two digits
        {"\\\\##", {",", 7.0}, ",  7"},
        // whole-string fields
        {"## &   ##.# &", {10.0, DEG, 12.34, DEG}, "10 " + DEG + "   12.3 " + DEG},
        // a name in 15 characters and a blank field of 13: 28 in all
        {"\\             \\\\           \\", {"Perseids", ""}, "Perseids" + std::string(20, ' ')},
        {"\\       \\", {"NORTH-EAST-X"}, "NORTH-EAS"},
    });
}

TEST(FormatUsing, NumberTooWideGetsPercentSign) {
    expectMasks({
        {"##", {100.0}, "%100"},
        {"##", {99.5}, "%100"},  // wide only after rounding
        {"##", {-10.0}, "%-10"},
        {"##.#", {123.45}, "%123.5"},
        {"##", {99.0}, "99"},
        {"##", {-9.0}, "-9"},
    });
}

TEST(FormatUsing, RoundsHalfAwayFromZeroAndPads) {
    expectMasks({
        {"##", {2.5}, " 3"},
        {"##", {-2.5}, "-3"},
        {"#.#", {0.25}, "0.3"},
        {"##.##", {static_cast<double>(2.675f)}, " 2.68"},  // the single's seven digits
        {".##", {0.5}, ".50"},
        {"##.#", {0.04}, " 0.0"},
        {"###", {-0.4}, "  0"},
        {"####.#", {-190.0}, "-190.0"},
        {"###.##", {123.456}, "123.46"},
        {"#.#", {-0.5}, "-.5"},  // the sign takes the only place before the point
        {"####", {0.0}, "   0"},
        {"#####", {9.9999}, "   10"},
    });
}

TEST(FormatUsing, ValuesAndFieldsPairedInOrder) {
    expectMasks({
        {"Row ## end", {}, "Row "},           // stops at a field without a value
        {"[##]", {1.0, 2.0}, "[ 1][ 2]"},     // the mask starts over for values left
        {"a\\b", {}, "a\\b"},                 // a backslash opening no field is text
        {"plain text", {1.0}, "plain text"},  // no field: printed once
        {"\\  \\", {"ON"}, "ON  "},
        {"\\ \\##", {"dB", 4.0}, "dB  4"},
    });
}

}  // namespace
}  // namespace trelvik
