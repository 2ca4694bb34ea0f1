// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeds/sked_fields.h"
#include "skeds/sked_info.h"

namespace trelvik {
namespace {

// Checks the operations on a list of skeds in memory: choosing the next one, sorting, searching
// and counting, then reading the partner's locator, gain and power out of free info text. The
// helper here builds a record from a few values and puts one speed into both speed fields.
// Positions passed in and returned count from 1, with 0 for an empty list or no match, so position
// 2 is index 1 of the vector. Expected orders are compared through the calls, which serve as
// labels for the records.
SkedRecord sked(const char* dateTime, const char* call, std::int16_t speed = 1000,
                const char* freq = "144", const char* str = "A", const char* info = "") {
    return SkedRecord{dateTime, call, freq, speed, speed, str, info};
}

std::vector<std::string> callsOf(const SkedList& list) {
    std::vector<std::string> calls;
    for (const SkedRecord& s : list.skeds) calls.push_back(s.call);
    return calls;
}

TEST(NextSked, FirstNotBeforeNowElseTheLast) {
    SkedList list;
    list.skeds = {sked("24-12.0100", "EARLY"), sked("24-12.0500", "LATE")};
    bool comingUp = false;
    // The clock's date is month-day-year, while skeds are written day-month. Both end as
    // month-first keys: now is 1224.0300, past 1224.0100 but before 1224.0500, so the second sked
    // is next.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("12-24-2026", "03:00:00"), comingUp), 2);
    EXPECT_TRUE(comingUp);
    EXPECT_EQ(findNextSked(list, nowKeyFrom("12-24-2026", "05:00:59"), comingUp), 2);
    EXPECT_TRUE(comingUp);  // the minute of the sked still counts
    // With everything past, the last sked is still returned, and only the flag tells the caller
    // that it is not coming up.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("12-24-2026", "06:00:00"), comingUp), 2);
    EXPECT_FALSE(comingUp);
    EXPECT_EQ(findNextSked(SkedList{}, "1224.0600", comingUp), 0);
    EXPECT_FALSE(comingUp);
}

TEST(NextSked, AtTheYearsEndJanuarysSkedsAreNext) {
    SkedList list;
    list.skeds = {sked("15-08.1200", "AUGUST"), sked("3-1.0600", "THIRD"), sked("bad", "BAD"),
                  sked("01-01.2000", "FIRST"), sked("20-12.0100", "PAST")};
    bool comingUp = false;
    // January counts as next year's here. FIRST (1 January) wins over THIRD (3 January) although
    // it stands later in the list, so the choice goes by date and not by position. The record
    // "bad" has no usable date and is passed over.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("12-31-2026", "23:00:00"), comingUp), 4);
    EXPECT_TRUE(comingUp);
    // Half a year on, January's skeds are this year's and past; August's comes first.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("07-10-2026", "00:00:00"), comingUp), 1);
    EXPECT_TRUE(comingUp);
    EXPECT_EQ(findNextSked(list, nowKeyFrom("06-30-2026", "00:00:00"), comingUp), 1);
    EXPECT_TRUE(comingUp);
    list.skeds.erase(list.skeds.begin());
    // Erasing AUGUST moved the others up by one, so 4 is now PAST, 20 December, 173 days ahead.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("06-30-2026", "00:00:00"), comingUp), 4);
    EXPECT_TRUE(comingUp) << "December's";
    list.skeds.pop_back();
    // Of THIRD, BAD and FIRST none is coming up, and the result is the last in the list, not the
    // latest by date. FIRST lies 180 days back and its next return 185 days ahead.
    EXPECT_EQ(findNextSked(list, nowKeyFrom("06-30-2026", "00:00:00"), comingUp), 3);
    EXPECT_FALSE(comingUp) << "January's are past, not next year's";
}

TEST(SortSkeds, OrdersAsTextWithSpeedsPadded) {
    SkedList list;
    list.skeds = {sked("02-01.0000", "DL1ABC", 1000), sked("01-01.0000", "G4A", 950),
                  sked("03-01.0000", "DL1AB", 9999), sked("5-1.0000", "", 100),
                  sked("1-2.0000", "OH1A", 1200)};
    // Padding makes " 950" sort before "1000"; as bare text it would come after "1200".
    sortSkeds(list, SkedField::SPEED);
    EXPECT_EQ(callsOf(list), (std::vector<std::string>{"", "G4A", "DL1ABC", "OH1A", "DL1AB"}));
    sortSkeds(list, SkedField::CALL);
    EXPECT_EQ(callsOf(list), (std::vector<std::string>{"", "DL1AB", "DL1ABC", "G4A", "OH1A"}));
    // The order follows the month-first key and not the text as written: "5-1.0000" is 0105 and
    // comes before "1-2.0000", which is 0201, though its first character is greater.
    sortSkeds(list, SkedField::DATE_TIME);
    EXPECT_EQ(callsOf(list), (std::vector<std::string>{"G4A", "DL1ABC", "DL1AB", "", "OH1A"}));
}

TEST(SortSkeds, EveryCountEndsSorted) {
    // Starting at 0 takes in the empty and the one-record list, and going up one by one covers odd
    // and even lengths.
    for (int count = 0; count <= 40; ++count) {
        SkedList list;
        for (int i = 0; i < count; ++i) {
            // 97 is prime and does not divide 7919, so the values in a list are all different and
            // well mixed: 13, 75, 40 and so on. Adding 100 gives each call three digits, which
            // makes text order and number order agree.
            const int v = (i * 7919 + 13) % 97;
            list.skeds.push_back(sked("01-01.0000", std::to_string(100 + v).c_str()));
        }
        sortSkeds(list, SkedField::CALL);
        for (int i = 1; i < count; ++i) {
            EXPECT_LE(list.skeds[i - 1].call, list.skeds[i].call) << "count " << count;
        }
    }
}

TEST(FindAndCount, MatchRulesAndWrapAround) {
    SkedList list;
    // Two calls begin with "DL1", at 1 and 3, with another between them, so the position found
    // shows where the search began and whether it wrapped.
    list.skeds = {sked("12-08.0230", "DL1ABC", 1000, "144"), sked("12-08.0300", "G4ABC", 950, "50"),
                  sked("13-08.0100", "DL1AB", 1000, "144", "B", "JO62 ssb")};
    EXPECT_EQ(findSked(list, 1, SkedField::CALL, "DL1"), 3);     // from the sked after the current
    EXPECT_EQ(findSked(list, 3, SkedField::CALL, "DL1"), 1);     // then from the first
    EXPECT_EQ(findSked(list, 1, SkedField::CALL, "DL1ABC"), 1);  // the current one is tested last
    EXPECT_EQ(findSked(list, 1, SkedField::FREQ, "14"), 0);      // the band must be equal
    EXPECT_EQ(findSked(list, 1, SkedField::DATE_TIME, "12-08.03"), 2);
    EXPECT_EQ(findSked(SkedList{}, 0, SkedField::CALL, "X"), 0);

    EXPECT_EQ(countSkeds(list, SkedField::SPEED, "1000"), 2);
    // A speed has to match whole: "100" is the beginning of "1000" but counts nothing. The date
    // and time, in contrast, match by their beginning.
    EXPECT_EQ(countSkeds(list, SkedField::SPEED, "100"), 0);
    EXPECT_EQ(countSkeds(list, SkedField::FREQ, "144"), 2);
    EXPECT_EQ(countSkeds(list, SkedField::DATE_TIME, "12-08"), 2);
    EXPECT_EQ(countSkeds(list, SkedField::INFO, "JO62"), 1);
    EXPECT_EQ(countSkeds(list, SkedField::STR, "A"), 2);
    EXPECT_EQ(countPercentage(1, 3), 33);
    EXPECT_EQ(countPercentage(3, 3), 100);
    // An empty list has a total of 0, which must give 0 percent and not a division by zero.
    EXPECT_EQ(countPercentage(0, 0), 0);
}

TEST(SkedInfo, PartnerLocator) {
    const std::pair<const char*, const char*> cases[] = {
        {"KP20LE 4*17EL 1KW", "KP20LE"},
        {"kp20le", "KP20LE"},
        {"500W 16EL jo65ab", "JO65AB"},       // the last six
        {"qth near io91vl today", "IO91VL"},  // a word standing between blanks
        {"SSB JO6 5AB", ""},
        {"KP20L", ""},
        {"", ""},
        {"12345678", ""},
        {"ZZ99ZZ 4*17EL", ""},        // letters past R and X are no locator
        {"zz99zz kp20le", "KP20LE"},  // so the next candidate is taken
    };
    for (const auto& [info, locator] : cases) {
        const auto found = extractPartnerLocator(info);
        EXPECT_EQ(found.value_or(""), locator) << info;
    }
}

TEST(SkedInfo, PartnerGainFromElements) {
    // The caller's own gain is the fallback when no element count can be read. 10.0 differs from
    // the gains in the table, so a fallback cannot pass for a parsed value.
    const float own = 10.0f;
    // Gains are in dB. Four aerials of 17 elements add about 6 dB to the 14.24 of one, giving
    // 20.264. A single element counts as 0 dB, which is a parsed result and not the fallback.
    const struct {
        const char* info;
        float gain;
    } cases[] = {
        {"KP20LE 4*17EL 1KW", 20.264f},
        {"15EL", 13.7f},
        {"2EL", 4.31f},
        {"1EL x", 0.0f},
        {"17EL 4*17EL", 14.24f},  // the first followed by a blank
        {"2x16EL", own},          // digits mixed with other characters
        {"16el", own},
        {"4**17EL", own},
        {"0EL ", own},
        {"no", own},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(parsePartnerGain(c.info, own), c.gain, 0.01f) << c.info;
    }
}

TEST(SkedInfo, PartnerPowerAndErp) {
    // The power needs a blank before it and its unit must end the word: "x 500W" is read, "500W"
    // alone and "500WATT" are not. KW multiplies by 1000 in either case, and the first match wins.
    const struct {
        const char* info;
        float powerW;  // -1: none found
    } cases[] = {
        {"KP20LE 4*17EL 1KW", 1000.0f},
        {"x 500W", 500.0f},
        {"x 1.5kw y", 1500.0f},
        {"x 500w 1KW", 500.0f},
        {"500W", -1.0f},
        {"x 500WATT", -1.0f},
        {"x W", -1.0f},
        {"", -1.0f},
    };
    for (const auto& c : cases) {
        const auto power = parsePartnerPower(c.info);
        EXPECT_FLOAT_EQ(power.value_or(-1.0f), c.powerW) << c.info;
    }
    // 20.264 dB is a factor of about 106.3, so 1000 W become 106.3 kW; 10 dB is a factor of ten,
    // so 200 W become 2 kW.
    EXPECT_FLOAT_EQ(erpKwFor(parsePartnerGain("KP20LE 4*17EL 1KW", 10.0f), 1000.0f), 106.3f);
    EXPECT_FLOAT_EQ(erpKwFor(10.0f, 200.0f), 2.0f);
}

}  // namespace
}  // namespace trelvik
