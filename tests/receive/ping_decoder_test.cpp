// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "receive/ping_decoder.h"
#include "receive/ping_finder.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

constexpr int RATE = test::TEST_RATE;
const std::string MESSAGE = test::TEST_MESSAGE;

class PingDecoderTest : public ::testing::TestWithParam<int> {};

// A long strong burst carries the whole message: both calls and the report come out, and the
// characters between the burst's ends are sure.
TEST_P(PingDecoderTest, LongBurstGivesTheCallsAndTheReport) {
    const int lpm = GetParam();
    const ModelPing burst{.startSeconds = 1.0,
                          .peakSnrDb = 15.0,
                          .overdense = true,
                          .lengthSeconds = 1.4,
                          .driftHz = 3.0,
                          .seed = 5};
    // The burst runs from 1.0 to 2.4 s of a 4 s period, so there is noise alone on both sides of
    // it.
    const std::vector<float> samples = test::burstPeriod(lpm, 4.0, burst);
    FinderSettings settings;
    settings.partnerLpm = lpm;
    const PeriodPings found = findPings(samples, RATE, settings);
    ASSERT_EQ(found.pings.size(), 1u);
    const Ping& ping = found.pings[0];
    EXPECT_NE(ping.text.find("EF2GH AB1CD"), std::string::npos) << ping.text;
    // Four digits are enough here, since the burst may cut into the report at either end.
    EXPECT_NE(ping.text.find("2626"), std::string::npos) << ping.text;
    ASSERT_EQ(ping.uncertain.size(), ping.text.size());
    std::size_t unsure = 0;
    for (bool u : ping.uncertain) unsure += u ? 1 : 0;
    // The allowance grows with the text: 20 characters may have 2 + 20 / 5 = 6 unsure ones.
    EXPECT_LE(unsure, 2u + ping.text.size() / 5) << ping.text;

    // Decoding the found ping again from the buffer gives the same text.
    const DecodedText again = decodePing(samples, RATE, ping, lpm);
    EXPECT_EQ(again.text, ping.text);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PingDecoderTest, ::testing::Values(1000, 2000, 4000),
                         [](const auto& test) { return std::to_string(test.param) + "Lpm"; });

// The keyed speed, its sample rate and the speed the partner was told to be at: dots that are
// not a whole number of samples (8000 LPM at 11025 Hz is 8.27 samples, 6400 LPM at 48000 Hz
// 45), and a partner 25 % slower or faster than told. The speed is measured on the ping and the
// calls come out.
struct SpeedCase {
    int lpm;
    int sampleRate;
    int toldLpm;
};

class PingSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(PingSpeedTest, TheCallsComeOutAtTheMeasuredSpeed) {
    const SpeedCase c = GetParam();
    const ModelPing burst{.startSeconds = 1.0,
                          .peakSnrDb = 22.0,
                          .overdense = true,
                          .lengthSeconds = 1.4,
                          .driftHz = 3.0,
                          .seed = 7};
    const std::vector<float> samples = test::burstPeriod(c.lpm, 4.0, burst, c.sampleRate);
    FinderSettings settings;
    settings.partnerLpm = c.toldLpm;
    const PeriodPings found = findPings(samples, c.sampleRate, settings);
    ASSERT_EQ(found.pings.size(), 1u);
    const Ping& ping = found.pings[0];
    EXPECT_NE(ping.text.find("EF2GH AB1CD"), std::string::npos) << ping.text;
    EXPECT_TRUE(ping.speedMeasured);
    EXPECT_NEAR(ping.lpm, c.lpm, 0.02 * c.lpm);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PingSpeedTest,
    ::testing::Values(SpeedCase{8000, 11025, 8000}, SpeedCase{6400, 48000, 6400},
                      SpeedCase{2200, 8000, 2200}, SpeedCase{3200, 12000, 4000},
                      SpeedCase{8000, 12000, 8000}, SpeedCase{4000, 11025, 4000},
                      SpeedCase{2500, 12000, 2000}, SpeedCase{8000, 11025, 6400}),
    [](const auto& test) {
        return std::to_string(test.param.lpm) + "LpmAt" + std::to_string(test.param.sampleRate) +
               "ToldAs" + std::to_string(test.param.toldLpm);
    });

// A period's pings agree on a speed when two thirds of the measured ones are within 5 % of
// their median.
TEST(PingSpeed, PingsAgreeOnASpeed) {
    EXPECT_DOUBLE_EQ(agreedSpeed({2200, 2210, 2190}), 2200);
    EXPECT_DOUBLE_EQ(agreedSpeed({2200, 2210, 1500}), 2200);
    EXPECT_EQ(agreedSpeed({2200, 1500, 3000}), 0.0);
    EXPECT_EQ(agreedSpeed({2200}), 0.0);
    EXPECT_EQ(agreedSpeed({}), 0.0);
}

// Each decoded character sits where the keyer keyed it.
TEST(PingDecoder, CharactersAreWhereTheyWereKeyed) {
    const int lpm = 2000;
    const test::KeyedText keyed = test::keyText(MESSAGE, lpm, 3.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 3.0;
    const ModelPing burst{
        .startSeconds = 0.5, .peakSnrDb = 20.0, .overdense = true, .lengthSeconds = 1.5, .seed = 9};
    const std::vector<float> samples = renderPeriod(period, keyed.key, {burst});
    // The stretch from 0.6 to 1.8 s lies wholly inside the burst from 0.5 to 2.0 s, so the signal
    // is there throughout.
    const Ping ping = test::stretchAt(0.6, 1.2, period.toneHz);
    const DecodedText decoded = decodePing(samples, RATE, ping, lpm);
    ASSERT_EQ(decoded.startSeconds.size(), decoded.text.size());
    int matched = 0, letters = 0;
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
        if (decoded.text[i] == ' ') continue;
        ++letters;
        for (const test::KeyedCharacter& c : keyed.characters) {
            // Both ends must agree within 0.4 of a dot, so two characters run together, or half of
            // one, match nothing.
            if (std::abs(c.startSeconds - decoded.startSeconds[i]) < 0.4 * dotSeconds(lpm) &&
                std::abs(c.endSeconds - decoded.endSeconds[i]) < 0.4 * dotSeconds(lpm)) {
                EXPECT_EQ(c.character, decoded.text[i]) << c.startSeconds;
                ++matched;
            }
        }
    }
    // Two letters may go unmatched, such as those cut by the ends of the stretch.
    EXPECT_GE(matched, letters - 2) << decoded.text;
}

// A trail that fades: read over a stretch that runs well past the fade, the text stops where
// the signal falls to the decision level, and the characters printed were keyed there (the
// one the fade cut may be misread).
TEST(PingDecoder, NoTextPastTheFade) {
    for (int lpm : {1000, 2200, 4400}) {
        SCOPED_TRACE(lpm);
        const test::KeyedText keyed = test::keyText(MESSAGE, lpm, 3.0);
        ModelPeriod period;
        period.sampleRate = RATE;
        period.seconds = 3.0;
        const ModelPing ping{
            .startSeconds = 1.0, .peakSnrDb = 16.0, .decaySeconds = 0.12, .seed = 3};
        const std::vector<float> samples = renderPeriod(period, keyed.key, {ping});
        const DecodedText decoded =
            decodePing(samples, RATE, test::stretchAt(0.95, 1.2, period.toneHz), lpm);
        const double dot = dotSeconds(lpm);
        // Where the energy of a dot over the noise density has fallen to 6 dB.
        const double perDotPeak = std::pow(10.0, 1.6) * SNR_REFERENCE_HZ * dot;
        const double faded = 1.0 + 0.12 * 0.5 * std::log(perDotPeak / std::pow(10.0, 0.6));
        std::size_t letters = 0, misread = 0;
        for (std::size_t i = 0; i < decoded.text.size(); ++i) {
            if (decoded.text[i] == ' ') continue;
            ++letters;
            bool keyedThere = false;
            for (const test::KeyedCharacter& c : keyed.characters) {
                keyedThere =
                    keyedThere || (c.character == decoded.text[i] &&
                                   std::abs(c.startSeconds - decoded.startSeconds[i]) < 0.5 * dot);
            }
            misread += keyedThere ? 0 : 1;
            EXPECT_LT(decoded.startSeconds[i], faded) << decoded.text;
        }
        // At 1000 LPM the third character's last mark lies below the decision level already.
        EXPECT_GE(letters, lpm == 1000 ? 2u : 3u) << decoded.text;
        EXPECT_LE(misread, 1u) << decoded.text;
    }
}

// One slot of a call's character fades to half its amplitude (a burst's flutter, a weak
// moment of the trail): the character and the call around it still come out, as the slots are
// read as a whole. Cases: B's first dot, its dash's last third, and 1's second dash's middle
// third.
struct FadedSlot {
    const char* name;
    char character;
    std::size_t element;  // which mark of the character
    double from;          // the faded share of the mark
    double to;
};

class FadedSlotTest : public ::testing::TestWithParam<FadedSlot> {};

TEST_P(FadedSlotTest, TheCallComesOutAcrossOneFadedSlot) {
    const FadedSlot c = GetParam();
    const int lpm = 2200;
    const test::KeyedText keyed = test::keyText(MESSAGE, lpm, 3.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 3.0;
    const ModelPing burst{
        .startSeconds = 0.5, .peakSnrDb = 18.0, .overdense = true, .lengthSeconds = 1.5, .seed = 4};
    std::vector<float> clean;
    std::vector<float> samples = renderPeriod(period, keyed.key, {burst}, &clean);
    // The first such character well inside the burst, and its marks.
    const auto character = std::find_if(
        keyed.characters.begin(), keyed.characters.end(),
        [&](const auto& k) { return k.character == c.character && k.startSeconds > 1.0; });
    ASSERT_NE(character, keyed.characters.end());
    std::vector<KeyStretch> marks;
    for (const KeyStretch& k : keyed.key) {
        if (k.startSeconds >= character->startSeconds - 1e-6 &&
            k.startSeconds < character->endSeconds) {
            marks.push_back(k);
        }
    }
    ASSERT_GT(marks.size(), c.element);
    const KeyStretch& mark = marks[c.element];
    const auto first =
        static_cast<std::size_t>((mark.startSeconds + c.from * mark.lengthSeconds) * RATE);
    const auto last =
        static_cast<std::size_t>((mark.startSeconds + c.to * mark.lengthSeconds) * RATE);
    for (std::size_t i = first; i < last; ++i) samples[i] -= 0.5f * clean[i];

    const DecodedText decoded =
        decodePing(samples, RATE, test::stretchAt(0.5, 1.6, period.toneHz), lpm);
    const std::string call = "AB1CD";
    const std::size_t offset = call.find(c.character);
    bool found = false;
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
        if (std::abs(decoded.startSeconds[i] - character->startSeconds) > 0.5 * dotSeconds(lpm)) {
            continue;
        }
        found = true;
        ASSERT_GE(i, offset) << decoded.text;
        EXPECT_EQ(decoded.text.substr(i - offset, call.size()), call) << decoded.text;
    }
    EXPECT_TRUE(found) << decoded.text;
}

INSTANTIATE_TEST_SUITE_P(Slots, FadedSlotTest,
                         ::testing::Values(FadedSlot{"BsFirstDot", 'B', 1, 0.0, 1.0},
                                           FadedSlot{"BsDashEnd", 'B', 0, 0.67, 1.0},
                                           FadedSlot{"OnesDashMiddle", '1', 2, 0.33, 0.67}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PingDecoder, NoiseOrNothingGivesNoText) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 2.0;
    const std::vector<float> noise = renderPeriod(period, {}, {});
    const Ping ping = test::stretchAt(0.5, 0.5, 800.0);
    EXPECT_EQ(decodePing(noise, RATE, ping, 2000).text, "");
    EXPECT_EQ(decodePing({}, RATE, ping, 2000).text, "");
    // This stretch starts at 9 s in a buffer of 2 s, so no sample of it exists.
    const Ping outside = test::stretchAt(9.0, 1.0, 800.0);
    EXPECT_EQ(decodePing(noise, RATE, outside, 2000).text, "");
}

}  // namespace
}  // namespace trelvik
