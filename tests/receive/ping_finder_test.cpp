#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "receive/ping_finder.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

constexpr int RATE = 12000;
const std::string MESSAGE = "EF2GH AB1CD 262626 ";

struct FinderCase {
    int lpm;
    double toneHz;
};

class PingFinderTest : public ::testing::TestWithParam<FinderCase> {};

// Four pings of different kinds in a 15-second period: each found where it is, at its
// strength and pitch, and nothing else.
TEST_P(PingFinderTest, FindsEachPingOnceWithItsPlaceStrengthAndTone) {
    const FinderCase c = GetParam();
    const test::KeyedText keyed = test::keyText(MESSAGE, c.lpm, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.toneHz = c.toneHz;
    const std::vector<ModelPing> pings = {
        {.startSeconds = 1.2, .peakSnrDb = 9.0, .decaySeconds = 0.05, .driftHz = 3.0, .seed = 1},
        {.startSeconds = 4.7,
         .peakSnrDb = 12.0,
         .overdense = true,
         .lengthSeconds = 0.8,
         .driftHz = -4.0,
         .seed = 2},
        {.startSeconds = 8.3, .peakSnrDb = 6.0, .decaySeconds = 0.15, .seed = 3},
        {.startSeconds = 12.9, .peakSnrDb = 10.0, .decaySeconds = 0.1, .driftHz = 2.0, .seed = 4},
    };
    const std::vector<float> samples = renderPeriod(period, keyed.key, pings);

    FinderSettings settings;
    settings.partnerLpm = c.lpm;
    const PeriodPings found = findPings(samples, RATE, settings);
    EXPECT_NEAR(found.toneHz, c.toneHz, 15.0);
    ASSERT_EQ(found.pings.size(), pings.size());
    for (std::size_t i = 0; i < pings.size(); ++i) {
        SCOPED_TRACE(i);
        const Ping& p = found.pings[i];
        // The first mark may come a letter gap after the trail forms.
        EXPECT_NEAR(p.startSeconds, pings[i].startSeconds, 0.03 + 10 * dotSeconds(c.lpm));
        EXPECT_GT(p.lengthSeconds, 0.02);
        EXPECT_LT(p.lengthSeconds, pingDuration(pings[i]));
        EXPECT_NEAR(p.peakSnrDb, keyedPeakSnrDb(pings[i], keyed.key, dotSeconds(c.lpm)), 3.0);
        EXPECT_NEAR(p.toneHz, c.toneHz, 10.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, PingFinderTest,
                         ::testing::Values(FinderCase{1000, 600.0}, FinderCase{2000, 800.0},
                                           FinderCase{4000, 1200.0}, FinderCase{8000, 1500.0}),
                         [](const auto& info) { return std::to_string(info.param.lpm) + "Lpm"; });

// The partner's pitch wins over a steady whistle that is louder than the pings and over
// clicks that are louder still.
TEST(PingFinder, PitchOfTheBurstsNotOfAWhistleOrAClick) {
    const test::KeyedText keyed = test::keyText(MESSAGE, 2000, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.toneHz = 1100.0;
    const std::vector<ModelPing> pings = {
        {.startSeconds = 3.0, .peakSnrDb = 6.0, .decaySeconds = 0.05, .seed = 1},
        {.startSeconds = 9.0, .peakSnrDb = 5.0, .decaySeconds = 0.08, .seed = 2},
    };
    std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += 0.05f * static_cast<float>(std::sin(2 * std::numbers::pi * 600.0 * i / RATE));
    }
    for (double click : {1.0, 5.5, 7.0, 12.0})
        samples[static_cast<std::size_t>(click * RATE)] += 0.9f;
    FinderSettings settings;
    settings.partnerLpm = 2000;
    const PeriodPings found = findPings(samples, RATE, settings);
    EXPECT_NEAR(found.toneHz, 1100.0, 10.0);
    EXPECT_EQ(found.pings.size(), 2u);
}

// A set pitch is used as it is; noise alone gives no ping at either speed.
TEST(PingFinder, NoiseAloneGivesNoPing) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 60.0;
    period.seed = 7;
    const std::vector<float> samples = renderPeriod(period, {}, {});
    for (int lpm : {1000, 8000}) {
        FinderSettings settings;
        settings.partnerLpm = lpm;
        settings.toneHz = 900.0;
        const PeriodPings found = findPings(samples, RATE, settings);
        EXPECT_EQ(found.toneHz, 900.0);
        EXPECT_TRUE(found.pings.empty()) << lpm << " LPM: " << found.pings.size();
        // Noise rms 0.05 over 6 kHz: in 2500 Hz that is 0.05^2 * 2500 / 6000 of full scale.
        EXPECT_NEAR(found.noiseDbFs, 10 * std::log10(0.0025 * 2500.0 / 6000.0 / 0.5), 0.5);
    }
}

TEST(PingFinder, NothingToFindInSilenceOrWithoutASpeed) {
    const std::vector<float> silence(RATE * 2, 0.0f);
    FinderSettings settings;
    settings.partnerLpm = 2000;
    EXPECT_TRUE(findPings(silence, RATE, settings).pings.empty());
    EXPECT_TRUE(findPings({}, RATE, settings).pings.empty());
    settings.partnerLpm = 0;
    const std::vector<float> noise = renderPeriod({.sampleRate = RATE, .seconds = 2.0}, {}, {});
    EXPECT_TRUE(findPings(noise, RATE, settings).pings.empty());
}

TEST(PingFinder, ThresholdOfMeansOfExponentials) {
    // One value: exp(-x) = p.
    EXPECT_NEAR(meanOfExponentialsThreshold(1, 1e-3), std::log(1e3), 1e-6);
    // Two values: exp(-2m)(1 + 2m) = p.
    const double m = meanOfExponentialsThreshold(2, 1e-4);
    EXPECT_NEAR(std::exp(-2 * m) * (1 + 2 * m), 1e-4, 1e-9);
    // Longer means need less above 1.
    EXPECT_LT(meanOfExponentialsThreshold(64, 1e-6), meanOfExponentialsThreshold(8, 1e-6));
    EXPECT_GT(meanOfExponentialsThreshold(64, 1e-6), 1.0);
}

}  // namespace
}  // namespace trelvik
