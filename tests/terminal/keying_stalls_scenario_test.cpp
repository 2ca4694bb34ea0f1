// SPDX-License-Identifier: GPL-3.0-or-later
// A transmit period whose keying line stalled: the count is shown on the operating screen and
// logged with the period; a later period without stalls clears the screen and logs none.

#include <gtest/gtest.h>

#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;

// Makes three of its first key-down edges 3 ms late (half a dot at 1000 LPM).
class ThreeStallsLine : public KeyingLine {
  public:
    explicit ThreeStallsLine(SimulatedClock& clock) : clock_(clock) {}
    void write(int value) override {
        if (value != 0 && last_ == 0 && ++downs_ % 40 == 0 && downs_ <= 120) clock_.advance(3000);
        last_ = value;
    }
    int lastValue() const override { return last_; }

  private:
    SimulatedClock& clock_;
    int last_ = 0;
    int downs_ = 0;
};

TEST(KeyingStallsScenario, ShownAndLoggedForThePeriodThatHadThem) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nuntil 12:07:40\n"
                      "snap first\nuntil 12:12:40\nsnap second\n");
    scenario.pc().setKeyingLine(COM1_ADDRESS, std::make_unique<ThreeStallsLine>(scenario.clock()));
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_EQ(scenario.snapText("first", 9, 2, 31), "Keying stalls: 3 last XMIT    ");
    EXPECT_EQ(scenario.snapText("second", 9, 2, 31), std::string(30, ' '));
    const std::string log = scenario.logText();
    const std::string stallLine = "             ! keying stalls: 3 \r\n";
    const auto at = log.find(stallLine);
    ASSERT_NE(at, std::string::npos) << log;
    // Right after the first period's sent line, and only there.
    EXPECT_NE(log.rfind("12:05:00 p1  T ", at), std::string::npos) << log;
    EXPECT_EQ(log.find("keying stalls", at + stallLine.size()), std::string::npos) << log;
    EXPECT_NE(log.find(" p2 ", at), std::string::npos) << log;
}

}  // namespace
}  // namespace trelvik
