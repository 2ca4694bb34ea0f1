// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "receive/impulse_blanker.h"
#include "receive/ping_finder.h"
#include "testing/receiver_model.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

struct FinderCase {
    int lpm;
    double toneHz;
    bool clicks = false;
};

class PingFinderTest : public ::testing::TestWithParam<FinderCase> {};

// An overdense burst: the partner's or another station's.
ModelPing burstAt(double startSeconds, double peakSnrDb, double lengthSeconds, std::uint32_t seed) {
    return {.startSeconds = startSeconds,
            .peakSnrDb = peakSnrDb,
            .overdense = true,
            .lengthSeconds = lengthSeconds,
            .seed = seed};
}

// Another station offsetHz above the partner, keyed as `keyed` and heard through `theirs`.
void addStation(std::vector<float>& samples, const ModelPeriod& period, double offsetHz,
                const test::KeyedText& keyed, const std::vector<ModelPing>& theirs) {
    ModelPeriod beside = period;
    beside.toneHz = period.toneHz + offsetHz;
    std::vector<float> tone;
    renderPeriod(beside, keyed.key, theirs, &tone);
    for (std::size_t i = 0; i < samples.size() && i < tone.size(); ++i) samples[i] += tone[i];
}

// Four pings of different kinds in a 15-second period: each found where it is, at its
// strength and pitch, and nothing else.
TEST_P(PingFinderTest, FindsEachPingOnceWithItsPlaceStrengthAndTone) {
    const FinderCase c = GetParam();
    const test::KeyedText keyed = test::keyText(test::TEST_MESSAGE, c.lpm, 15.0);
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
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
    std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    // Impulse noise, ten clicks a second 30 dB over the noise: blanked, and no click is a ping.
    if (c.clicks) addImpulses(samples, period, 10.0, 30.0, 7);

    FinderSettings settings;
    settings.partnerLpm = c.lpm;
    const PeriodPings found = findPings(samples, test::TEST_RATE, settings);
    EXPECT_NEAR(found.toneHz, c.toneHz, 15.0);
    ASSERT_EQ(found.pings.size(), pings.size());
    for (std::size_t i = 0; i < pings.size(); ++i) {
        SCOPED_TRACE(i);
        const Ping& p = found.pings[i];
        // The first mark may come a letter gap after the trail forms.
        EXPECT_NEAR(p.startSeconds, pings[i].startSeconds, 0.03 + 10 * dotSeconds(c.lpm));
        EXPECT_GT(p.lengthSeconds, 0.02);
        EXPECT_LT(p.lengthSeconds, pingDuration(pings[i]));
        // A click on a weak ping may lift its peak a little.
        EXPECT_NEAR(p.peakSnrDb, keyedPeakSnrDb(pings[i], keyed.key, dotSeconds(c.lpm)),
                    c.clicks ? 4.0 : 3.0);
        EXPECT_NEAR(p.toneHz, c.toneHz, 10.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PingFinderTest,
    ::testing::Values(FinderCase{1000, 600.0}, FinderCase{2000, 800.0}, FinderCase{4000, 1200.0},
                      FinderCase{8000, 1500.0}, FinderCase{1000, 600.0, true},
                      FinderCase{4000, 800.0, true}, FinderCase{8000, 1500.0, true}),
    [](const auto& test) {
        return std::to_string(test.param.lpm) + "Lpm" + (test.param.clicks ? "WithClicks" : "");
    });

// A steady carrier 150 Hz above the partner and stronger than the pings is found and taken
// away whole (its noise dips are no keying, weak or strong): the noise floor stays where it is
// without it, and the pings are found as before.
TEST(PingFinder, ASteadyCarrierLiftsNeitherTheNoiseNorHidesThePings) {
    const test::KeyedText keyed = test::keyText(MESSAGE, 2200, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    const std::vector<ModelPing> pings = {
        {.startSeconds = 2.0, .peakSnrDb = 9.0, .decaySeconds = 0.08, .seed = 1},
        {.startSeconds = 7.0, .peakSnrDb = 8.0, .overdense = true, .lengthSeconds = 0.6, .seed = 2},
        {.startSeconds = 11.5, .peakSnrDb = 10.0, .decaySeconds = 0.1, .seed = 3},
    };
    const std::vector<float> clean = renderPeriod(period, keyed.key, pings);
    FinderSettings settings;
    settings.partnerLpm = 2200;
    const PeriodPings without = findPings(clean, RATE, settings);
    EXPECT_TRUE(without.carriers.empty());
    for (double carrierDb : {9.0, 13.0, 19.0}) {
        SCOPED_TRACE(carrierDb);
        std::vector<float> samples = clean;
        addCarrier(samples, period, period.toneHz + 150.0, carrierDb);
        const PeriodPings with = findPings(samples, RATE, settings);
        ASSERT_FALSE(with.carriers.empty());
        EXPECT_NEAR(with.carriers[0].hz, period.toneHz + 150.0, 3.0);
        EXPECT_NEAR(with.carriers[0].snrDb, carrierDb, 2.0);
        EXPECT_FALSE(with.carriers[0].keyed);
        EXPECT_NEAR(with.toneHz, period.toneHz, 15.0);
        EXPECT_NEAR(with.noiseDbFs, without.noiseDbFs, 1.0);
        ASSERT_EQ(with.pings.size(), pings.size());
        for (std::size_t i = 0; i < pings.size(); ++i) {
            EXPECT_NEAR(with.pings[i].startSeconds, pings[i].startSeconds, 0.05);
            EXPECT_FALSE(with.pings[i].otherStation);
            EXPECT_EQ(with.pings[i].text.empty(), without.pings[i].text.empty());
        }
    }
}

// Another station's pings 150 Hz above the partner's, inside the dot filter at 4400 LPM: each
// ping keeps its own tone, and theirs are marked as another station's and left out of the
// speed the pings agree on.
TEST(PingFinder, AnotherStationsPingsAreMarked) {
    const test::KeyedText partner = test::keyText(MESSAGE, 4400, 15.0);
    const test::KeyedText other = test::keyText("CQ XY9ZZ ", 3000, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    const std::vector<ModelPing> ours = {
        burstAt(1.0, 14.0, 0.6, 1),
        burstAt(9.0, 13.0, 0.5, 2),
    };
    const std::vector<ModelPing> theirs = {
        {.startSeconds = 5.0, .peakSnrDb = 11.0, .decaySeconds = 0.15, .seed = 3},
        {.startSeconds = 12.5, .peakSnrDb = 11.0, .decaySeconds = 0.15, .seed = 4},
    };
    std::vector<float> samples = renderPeriod(period, partner.key, ours);
    addStation(samples, period, 150.0, other, theirs);
    FinderSettings settings;
    settings.partnerLpm = 4400;
    const PeriodPings found = findPings(samples, RATE, settings);
    EXPECT_NEAR(found.toneHz, period.toneHz, 15.0);
    ASSERT_EQ(found.pings.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool theirsHere = i == 1 || i == 3;
        EXPECT_EQ(found.pings[i].otherStation, theirsHere);
        EXPECT_NEAR(found.pings[i].toneHz, period.toneHz + (theirsHere ? 150.0 : 0.0), 15.0);
    }
}

// A station 150 Hz above the partner, stronger than its pings and keying all period: its keying
// is followed and its marks taken away, so it does not lift the noise, the pitch stays on the
// partner's bursts and the partner's pings are found whole. Where the dot filter is narrower
// than the distance (1000 LPM), what is left of the station is marked as its, so nothing else
// is taken for the partner's.
TEST(PingFinder, AStationKeyingAllPeriodIsTakenAway) {
    const test::KeyedText other = test::keyText("CQ XY9ZZ ", 1500, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    const std::vector<ModelPing> ours = {
        burstAt(2.0, 10.0, 0.7, 1),
        burstAt(8.0, 10.0, 0.5, 2),
    };
    for (int lpm : {1000, 2200, 4400}) {
        SCOPED_TRACE(lpm);
        const test::KeyedText partner = test::keyText(MESSAGE, lpm, 15.0);
        const std::vector<float> clean = renderPeriod(period, partner.key, ours);
        std::vector<float> samples = clean;
        addStation(samples, period, 150.0, other, {burstAt(0.0, 13.0, 16.0, 3)});
        FinderSettings settings;
        settings.partnerLpm = lpm;
        const PeriodPings without = findPings(clean, RATE, settings);
        const PeriodPings with = findPings(samples, RATE, settings);
        ASSERT_FALSE(with.carriers.empty());
        EXPECT_NEAR(with.carriers[0].hz, period.toneHz + 150.0, 3.0);
        EXPECT_TRUE(with.carriers[0].keyed);
        EXPECT_NEAR(with.toneHz, period.toneHz, 15.0);
        EXPECT_NEAR(with.noiseDbFs, without.noiseDbFs, 1.0);
        // Each of the partner's pings is found where it is, at the partner's tone.
        for (const ModelPing& ping : ours) {
            SCOPED_TRACE(ping.startSeconds);
            EXPECT_TRUE(std::any_of(with.pings.begin(), with.pings.end(), [&](const Ping& p) {
                return !p.otherStation && p.startSeconds < ping.startSeconds + 0.05 &&
                       p.startSeconds + p.lengthSeconds > ping.startSeconds + 0.4;
            }));
        }
        const auto partners = std::count_if(with.pings.begin(), with.pings.end(),
                                            [](const Ping& p) { return !p.otherStation; });
        if (lpm == 1000) {
            EXPECT_EQ(partners, static_cast<std::ptrdiff_t>(ours.size()));
        }
    }
}

// Two lines whose bursts compete: both are offered, the one listened on first; a told pitch or a
// line that stands alone offers none.
TEST(PingFinder, CompetingLinesAreOffered) {
    const test::KeyedText partner = test::keyText(MESSAGE, 2200, 15.0);
    const test::KeyedText other = test::keyText("CQ XY9ZZ ", 2000, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    const std::vector<float> alone =
        renderPeriod(period, partner.key, {burstAt(2.0, 12.0, 0.6, 1), burstAt(9.0, 12.0, 0.6, 2)});
    std::vector<float> both = alone;
    addStation(both, period, 400.0, other,
               {burstAt(5.0, 12.0, 0.6, 3), burstAt(12.0, 12.0, 0.6, 4)});
    FinderSettings settings;
    settings.partnerLpm = 2200;
    EXPECT_TRUE(findPings(alone, RATE, settings).toneCandidates.empty());
    const PeriodPings found = findPings(both, RATE, settings);
    ASSERT_EQ(found.toneCandidates.size(), 2u);
    EXPECT_EQ(found.toneCandidates[0], found.toneHz);
    const double low = std::min(found.toneCandidates[0], found.toneCandidates[1]);
    const double high = std::max(found.toneCandidates[0], found.toneCandidates[1]);
    EXPECT_NEAR(low, period.toneHz, 15.0);
    EXPECT_NEAR(high, period.toneHz + 400.0, 15.0);
    settings.toneHz = high;
    const PeriodPings told = findPings(both, RATE, settings);
    EXPECT_TRUE(told.toneCandidates.empty());
    EXPECT_EQ(told.toneHz, high);
}

// A strong keyed ping at the highest speed loses hardly a sample to the blanker (an isolated
// dot's peaks at most) and reads whole; clicks lose their peaks.
TEST(ImpulseBlanker, KeepsAStrongToneAndBlanksTheClicks) {
    const test::KeyedText keyed = test::keyText(test::TEST_MESSAGE, 8000, 3.0);
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
    period.seconds = 3.0;
    period.toneHz = 1000.0;
    const ModelPing strong{
        .startSeconds = 0.5, .peakSnrDb = 35.0, .overdense = true, .lengthSeconds = 1.5, .seed = 2};
    std::vector<float> samples = renderPeriod(period, keyed.key, {strong});
    // At most half a percent of the burst's 1.5 s.
    EXPECT_LT(blankImpulses(samples, test::TEST_RATE, period.toneHz).blanked,
              test::TEST_RATE * 3 / 2 / 200);
    FinderSettings settings;
    settings.partnerLpm = 8000;
    const PeriodPings found = findPings(samples, test::TEST_RATE, settings);
    ASSERT_EQ(found.pings.size(), 1u);
    EXPECT_NE(found.pings[0].text.find("EF2GH AB1CD"), std::string::npos) << found.pings[0].text;
    addImpulses(samples, period, 20.0, 30.0, 3);
    const BlankedSamples blanked = blankImpulses(samples, test::TEST_RATE, period.toneHz);
    EXPECT_GT(blanked.blanked, 20u * 3u * 2u);  // a few samples a click at least
    float loudest = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (blanked.samples[i] != samples[i]) {
            EXPECT_EQ(blanked.samples[i], 0.0f);
        }
        if (i < test::TEST_RATE / 2) loudest = std::max(loudest, std::abs(blanked.samples[i]));
    }
    // Before the ping only noise is left (no sample at 10 times its rms).
    EXPECT_LT(loudest, 10.0f * period.noiseRms);
}

// The partner's pitch wins over a steady whistle that is louder than the pings and over
// clicks that are louder still.
TEST(PingFinder, PitchOfTheBurstsNotOfAWhistleOrAClick) {
    const test::KeyedText keyed = test::keyText(test::TEST_MESSAGE, 2000, 15.0);
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
    period.toneHz = 1100.0;
    const std::vector<ModelPing> pings = {
        {.startSeconds = 3.0, .peakSnrDb = 6.0, .decaySeconds = 0.05, .seed = 1},
        {.startSeconds = 9.0, .peakSnrDb = 5.0, .decaySeconds = 0.08, .seed = 2},
    };
    std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += 0.05f * static_cast<float>(
                                  std::sin(2 * std::numbers::pi * 600.0 * i / test::TEST_RATE));
    }
    for (double click : {1.0, 5.5, 7.0, 12.0})
        samples[static_cast<std::size_t>(click * test::TEST_RATE)] += 0.9f;
    FinderSettings settings;
    settings.partnerLpm = 2000;
    const PeriodPings found = findPings(samples, test::TEST_RATE, settings);
    EXPECT_NEAR(found.toneHz, 1100.0, 10.0);
    EXPECT_EQ(found.pings.size(), 2u);
}

// A set pitch is used as it is; noise alone gives no ping at either speed.
TEST(PingFinder, NoiseAloneGivesNoPing) {
    ModelPeriod period;
    period.sampleRate = test::TEST_RATE;
    period.seconds = 60.0;
    period.seed = 7;
    const std::vector<float> samples = renderPeriod(period, {}, {});
    for (int lpm : {1000, 8000}) {
        FinderSettings settings;
        settings.partnerLpm = lpm;
        settings.toneHz = 900.0;
        const PeriodPings found = findPings(samples, test::TEST_RATE, settings);
        EXPECT_EQ(found.toneHz, 900.0);
        EXPECT_TRUE(found.pings.empty()) << lpm << " LPM: " << found.pings.size();
        // Noise rms 0.05 over 6 kHz: in 2500 Hz that is 0.05^2 * 2500 / 6000 of full scale.
        EXPECT_NEAR(found.noiseDbFs, 10 * std::log10(0.0025 * 2500.0 / 6000.0 / 0.5), 0.5);
    }
}

TEST(PingFinder, NothingToFindInSilenceOrWithoutASpeed) {
    const std::vector<float> silence(test::TEST_RATE * 2, 0.0f);
    FinderSettings settings;
    settings.partnerLpm = 2000;
    EXPECT_TRUE(findPings(silence, test::TEST_RATE, settings).pings.empty());
    EXPECT_TRUE(findPings({}, test::TEST_RATE, settings).pings.empty());
    settings.partnerLpm = 0;
    const std::vector<float> noise =
        renderPeriod({.sampleRate = test::TEST_RATE, .seconds = 2.0}, {}, {});
    EXPECT_TRUE(findPings(noise, test::TEST_RATE, settings).pings.empty());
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
