// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;

std::string repeatedMessage(const std::string& text, const std::string& message, int& count) {
    count = 0;
    std::string rest = text;
    while (rest.rfind(message, 0) == 0) {
        rest = rest.substr(message.size());
        ++count;
    }
    return rest;
}

// 2.5-minute periods, "Y" at 12:04: transmit from 12:05:00 to the last character that ends
// before 12:07:30, receive until 12:10:00, transmit again.
TEST(TerminalScenario, TwoAndAHalfMinutePeriods) {
    Scenario scenario("2026-12-24T12:03:50",
                      "key Enter\n"  // accept the starting parameters
                      "until 12:04:00\n"
                      "key Y\n"
                      "key F1\n"
                      "type EF2GH\n"
                      "key Enter\n"
                      "until 12:13:00\n");
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    const auto edges = test::transitionsOf(scenario.edges());
    ASSERT_FALSE(edges.empty());
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 2u);  // 12:05:00 and 12:10:00
    for (const std::string& text : texts) {
        ASSERT_EQ(text.rfind("#DE AB1CD", 0), 0u) << text;
        // Repetitions a word gap apart; the last is cut where the period ends.
        int count = 0;
        const std::string cut = repeatedMessage(text.substr(9), "EF2GH AB1CD ", count);
        EXPECT_EQ(std::string("EF2GH AB1CD").rfind(cut, 0), 0u) << cut;
        EXPECT_GT(count, 50);
    }
    // The start pulse 17 ms after the boundary.
    EXPECT_NEAR(scenario.secondsOfDay(edges.front().micros), 12 * 3600 + 5 * 60 + 0.0171, 0.003);
    // The first transmission ends before the boundary; the second starts at 12:10:00.
    double firstEnd = 0.0;
    double secondStart = 0.0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        if (edges[i].micros - edges[i - 1].micros > 10000000) {
            firstEnd = scenario.secondsOfDay(edges[i - 1].micros);
            secondStart = scenario.secondsOfDay(edges[i].micros);
            break;
        }
    }
    EXPECT_GE(firstEnd, 12 * 3600 + 7 * 60 + 29.9);
    EXPECT_LT(firstEnd, 12 * 3600 + 7 * 60 + 30);
    EXPECT_NEAR(secondStart, 12 * 3600 + 10 * 60 + 0.0171, 0.003);
    EXPECT_EQ(scenario.pc().keyingLine(COM1_ADDRESS).lastValue(), 0);
    // The log: the header and the first sent line, then a received and a sent line.
    const std::string log = scenario.logText();
    EXPECT_NE(log.find("-----------------24-12-2026-Trelvik v4.4 -------------------\r\n"
                       "12:05:00 p1  T EF2GH AB1CD\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("12:10:00 p2  T EF2GH AB1CD\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("PROGRAM ABORTED   @12:13:00"), std::string::npos) << log;
}

}  // namespace
}  // namespace trelvik
