// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "keyer/keyed_pattern.h"
#include "testing/keyer_fixture.h"

namespace trelvik {
namespace {

// Marks as "start+length" in dots, then "|" and the whole length.
std::string shown(const char* text) {
    const KeyedPattern p = keyedPattern(text);
    std::string out;
    for (const PatternMark& m : p.marks) {
        out += std::to_string(m.startDot) + "+" + std::to_string(m.lengthDots) + " ";
    }
    return out + "|" + std::to_string(p.lengthDots);
}

TEST(KeyedPattern, ElementLetterAndWordGapsAsTheKeyerKeysThem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"E", "0+1 |1"},
        {"A", "0+1 2+3 |5"},
        {"EE", "0+1 4+1 |5"},      // a letter gap of three dots
        {"E E", "0+1 5+1 |6"},     // a word gap of four
        {" E  E ", "0+1 5+1 |6"},  // blanks at the ends key nothing
        {"e#T", "0+1 4+3 |7"},     // lower case as capitals, no table entry skipped
        {"", "|0"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.text), c.expected) << c.text;
}

// The pattern spans what the keyer itself keys, from the first key down to the last key up.
TEST(KeyedPattern, SpansWhatTheKeyerKeys) {
    test::KeyerRig rig(1000);  // a dot of 6000 microseconds
    for (const char* text : {"EF2GH", "AB1CD 2626", "RRRR73RRRR", "CQ EF2GH"}) {
        EXPECT_EQ(rig.keyer.msTextSpanMicros(text), 6000LL * keyedPattern(text).lengthDots) << text;
    }
}

}  // namespace
}  // namespace trelvik
