// SPDX-License-Identifier: GPL-3.0-or-later
// Where an own transmit period ends: the keying before the boundary, PTT off and the receive
// recording from the boundary on; and the end sign of "E" pressed before or during the period.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_input.h"
#include "platform/rig/rig_recording.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;
using test::transitionsOf;

using test::CONTACT;
constexpr int SILENCE_RATE = 8000;

// A quiet receiver for the whole run, so that each receive period is recorded.
void hearSilence(Scenario& scenario, double seconds) {
    const auto path = std::filesystem::current_path() / "receiver.wav";
    const std::vector<float> samples(static_cast<std::size_t>(seconds * SILENCE_RATE), 0.0f);
    ASSERT_EQ(writeWav16(path, samples, SILENCE_RATE), 0);
    std::string problem;
    scenario.pc().audioInput = WavFileInput::open(path.string(), scenario.clock(), problem);
    ASSERT_NE(scenario.pc().audioInput, nullptr) << problem;
}

struct Transmission {
    double first = 0.0;  // seconds of the day of the first and last edge
    double last = 0.0;
};

std::vector<Transmission> transmissionsOf(Scenario& scenario) {
    std::vector<Transmission> out;
    const auto edges = transitionsOf(scenario.edges());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const double at = scenario.secondsOfDay(edges[i].micros);
        if (i == 0 || edges[i].micros - edges[i - 1].micros > 3000000) out.push_back({at, at});
        out.back().last = at;
    }
    return out;
}

TEST(PeriodEndScenario, KeyingEndsBeforeTheBoundaryWherePttGoesAndTheRecordingBegins) {
    const struct {
        float minutes;
        int lpm;
        double slack;  // how long before the boundary the keying may stop
    } cases[] = {
        {0.25f, 1000, 0.2},                     // one character
        {0.25f, 301, 0.6},  {0.25f, 300, 2.0},  // a word and "K"
        {2.5f, 2000, 0.1},  {1.0f, 40, 11.0},   // "EF2GH K" is 10 s long
    };
    for (const auto& c : cases) {
        const int period = static_cast<int>(c.minutes * 60.0f);
        // Y at 12:04:50: own periods from 12:05:00 and two periods later.
        const int firstStart = 12 * 3600 + 5 * 60;
        // Into the receive period after the second.
        const int end = firstStart + 3 * period + 10;
        char until[32];
        std::snprintf(until, sizeof until, "until %02d:%02d:%02d\n", end / 3600, end / 60 % 60,
                      end % 60);
        Scenario scenario("2026-12-24T12:04:50", std::string(CONTACT) + until);
        scenario.station.periodMinutes = c.minutes;
        scenario.station.msSpeedLpm = static_cast<std::int16_t>(c.lpm);
        auto rigOwned = std::make_unique<RecordingRig>(scenario.clock(), 0);
        RecordingRig& rig = *rigOwned;
        scenario.pc().setRig(std::move(rigOwned));
        hearSilence(scenario, 800.0);
        EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN) << c.lpm;

        const auto transmissions = transmissionsOf(scenario);
        ASSERT_EQ(transmissions.size(), 2u) << c.lpm;
        const auto& ptt = rig.edges();
        ASSERT_EQ(ptt.size(), 4u) << c.lpm;
        for (int i = 0; i < 2; ++i) {
            const double start = firstStart + 2 * i * period;
            const double boundary = start + period;
            const Transmission& t = transmissions[static_cast<std::size_t>(i)];
            // One-minute periods begin with a tone of three ticks.
            const double tone = period == 60 ? 3.0 / 18.2 : 0.0;
            EXPECT_NEAR(t.first, start + tone + 0.017, 0.003) << c.lpm;
            EXPECT_LT(t.last, boundary) << c.lpm << " period " << i;
            EXPECT_GT(t.last, boundary - c.slack) << c.lpm << " period " << i;
            EXPECT_NEAR(scenario.secondsOfDay(ptt[static_cast<std::size_t>(2 * i + 1)].micros),
                        boundary, 0.002)
                << c.lpm << " PTT off";
        }
        if (c.lpm <= 300) {
            for (const std::string& text : scenario.keyedTexts()) {
                EXPECT_EQ(text.substr(text.size() - 2), " K") << c.lpm;
            }
        }
        // The receive period between the two own ones is recorded from boundary to boundary.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator("rx")) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        ASSERT_FALSE(files.empty()) << c.lpm;
        const int rxStart = firstStart + period;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2026-12-24_%02d%02d%02d", rxStart / 3600,
                      rxStart / 60 % 60, rxStart % 60);
        EXPECT_EQ(files[0].filename().string().substr(0, 17), stamp) << c.lpm;
        WavContents back;
        std::string problem;
        ASSERT_TRUE(readWav(files[0], back, problem)) << problem;
        EXPECT_NEAR(static_cast<double>(back.samples.size()) / SILENCE_RATE, period, 0.01) << c.lpm;
    }
}

TEST(PeriodEndScenario, AnEKeptFromTheReceivePeriodOrTheTransmissionEndsWithTheEndSign) {
    // 2.5-minute periods from 12:05:00 at 1000 LPM.
    const struct {
        const char* how;
        const char* idCall;
        const char* script;  // after the contact is set up
        const char* lastText;
        double endsBefore;  // seconds of the day
    } cases[] = {
        // Read after the identification, as always.
        {"after the identification", "AB1CD", "until 12:05:00\nkey E\n", "#DE AB1CD}",
         12 * 3600 + 5 * 60 + 10},
        // Pressed in the receive period: the end sign after the next identification.
        {"in the receive period", "AB1CD", "until 12:09:00\nkey E\n", "#DE AB1CD}",
         12 * 3600 + 10 * 60 + 10},
        // Without identification, a second before the period.
        {"before the period", "-", "until 12:09:59\nkey E\n", "#}", 12 * 3600 + 10 * 60 + 2},
        // In the message: the repetition in progress ends, then the end sign.
        {"in the message", "AB1CD", "until 12:05:20\nkey E\n", "EF2GH AB1CD }",
         12 * 3600 + 5 * 60 + 22},
        // Too late for the end sign before the boundary: kept for the next own period.
        {"at the period's end", "AB1CD", "until 12:07:29\nwait 0.95\nkey E\n", "#DE AB1CD}",
         12 * 3600 + 10 * 60 + 10},
    };
    for (const auto& c : cases) {
        Scenario scenario("2026-12-24T12:04:00",
                          std::string(CONTACT) + c.script + "until 12:13:00\n");
        scenario.station.cwIdCall = c.idCall;
        EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN) << c.how;
        const auto texts = scenario.keyedTexts();
        ASSERT_FALSE(texts.empty()) << c.how;
        const std::string& last = texts.back();
        const std::string expected = c.lastText;
        ASSERT_GE(last.size(), expected.size()) << c.how;
        EXPECT_EQ(last.substr(last.size() - expected.size()), expected) << c.how;
        const auto edges = transitionsOf(scenario.edges());
        EXPECT_LT(scenario.secondsOfDay(edges.back().micros), c.endsBefore) << c.how;
        EXPECT_LT(scenario.clock().utcMicros() % 86400000000LL / 1e6, c.endsBefore + 5) << c.how;
        EXPECT_NE(scenario.logText().find("PROGRAM ABORTED"), std::string::npos) << c.how;
    }
}

}  // namespace
}  // namespace trelvik
