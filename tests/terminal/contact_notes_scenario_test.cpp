// SPDX-License-Identifier: GPL-3.0-or-later
// What the run's station-log record notes from a whole contact on the simulated clock.

#include <gtest/gtest.h>

#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;

// "Y" at 12:04: own periods from 12:05:00 and 12:10:00, the partner's from 12:07:30.
using test::CONTACT;

TEST(ContactNotesScenario, AReportChosenInTheOwnPeriodIsNotedThoughSeventyThreeFollows) {
    const struct {
        const char* key;
        const char* keyed;  // the report message's repetition
    } cases[] = {{"F2", "EF2GH AB1CD 262626"}, {"F3", "EF2GH AB1CD R26R26R26"}};
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00", std::string(CONTACT) + "until 12:05:30\nkey " +
                                                     c.key +
                                                     "\ntype 26\nkey Enter\nuntil 12:08:00\n"
                                                     "key F5\nuntil 12:11:00\n");
        EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
        const auto texts = scenario.keyedTexts();
        ASSERT_EQ(texts.size(), 2u) << c.key;
        EXPECT_NE(texts[0].find(c.keyed), std::string::npos) << texts[0];
        EXPECT_EQ(texts[1].find("26"), std::string::npos) << texts[1];
        EXPECT_EQ(scenario.records.contact.reportSent, "26") << c.key;
    }
}

}  // namespace
}  // namespace trelvik
