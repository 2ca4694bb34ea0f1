#include <gtest/gtest.h>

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
    const std::vector<float> samples = test::burstPeriod(lpm, 4.0, burst);
    FinderSettings settings;
    settings.partnerLpm = lpm;
    const PeriodPings found = findPings(samples, RATE, settings);
    ASSERT_EQ(found.pings.size(), 1u);
    const Ping& ping = found.pings[0];
    EXPECT_NE(ping.text.find("EF2GH AB1CD"), std::string::npos) << ping.text;
    EXPECT_NE(ping.text.find("2626"), std::string::npos) << ping.text;
    ASSERT_EQ(ping.uncertain.size(), ping.text.size());
    std::size_t unsure = 0;
    for (bool u : ping.uncertain) unsure += u ? 1 : 0;
    EXPECT_LE(unsure, 2u + ping.text.size() / 5) << ping.text;

    // Decoding the found ping again from the buffer gives the same text.
    const DecodedText again = decodePing(samples, RATE, ping, lpm);
    EXPECT_EQ(again.text, ping.text);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PingDecoderTest, ::testing::Values(1000, 2000, 4000),
                         [](const auto& info) { return std::to_string(info.param) + "Lpm"; });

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
    const Ping ping = test::stretchAt(0.6, 1.2, period.toneHz);
    const DecodedText decoded = decodePing(samples, RATE, ping, lpm);
    ASSERT_EQ(decoded.startSeconds.size(), decoded.text.size());
    int matched = 0, letters = 0;
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
        if (decoded.text[i] == ' ') continue;
        ++letters;
        for (const test::KeyedCharacter& c : keyed.characters) {
            if (std::abs(c.startSeconds - decoded.startSeconds[i]) < 0.4 * dotSeconds(lpm) &&
                std::abs(c.endSeconds - decoded.endSeconds[i]) < 0.4 * dotSeconds(lpm)) {
                EXPECT_EQ(c.character, decoded.text[i]) << c.startSeconds;
                ++matched;
            }
        }
    }
    EXPECT_GE(matched, letters - 2) << decoded.text;
}

TEST(PingDecoder, NoiseOrNothingGivesNoText) {
    ModelPeriod period;
    period.sampleRate = RATE;
    period.seconds = 2.0;
    const std::vector<float> noise = renderPeriod(period, {}, {});
    const Ping ping = test::stretchAt(0.5, 0.5, 800.0);
    EXPECT_EQ(decodePing(noise, RATE, ping, 2000).text, "");
    EXPECT_EQ(decodePing({}, RATE, ping, 2000).text, "");
    const Ping outside = test::stretchAt(9.0, 1.0, 800.0);
    EXPECT_EQ(decodePing(noise, RATE, outside, 2000).text, "");
}

}  // namespace
}  // namespace trelvik
