// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keyer/keyed_pattern.h"
#include "receive/contact_texts.h"
#include "receive/message_match.h"
#include "receive/ping_finder.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(ContactTexts, TheFormsThePartnerKeys) {
    const std::vector<std::string> texts = contactTexts("ab1cd", "EF2GH");
    for (const char* form : {"AB1CD", "EF2GH", "2626", "R26R26", "5959", "R16R16", "AB1CD S5",
                             "EF2GH RS9", "RRRR", "RRRR73RRRR", "R73", "CQ EF2GH"}) {
        EXPECT_TRUE(holds(texts, form)) << form;
    }
    // Reports outside burst 1-5 and strength 6-9, and a lone report, are not keyed.
    for (const char* form : {"26", "6666", "1515", "S5", "ab1cd"}) {
        EXPECT_FALSE(holds(texts, form)) << form;
    }
    // A partner whose call ends in R keys RR before the report.
    EXPECT_TRUE(holds(contactTexts("AB1CD", "EF2GR"), "RR26RR26"));
    // Without calls, only the forms that hold none.
    const std::vector<std::string> none = contactTexts("", "");
    EXPECT_TRUE(holds(none, "2626"));
    EXPECT_FALSE(std::any_of(none.begin(), none.end(), [](const std::string& t) {
        return t.find("CQ") != std::string::npos || t.find(" S") != std::string::npos;
    }));
}

// An envelope of a keyed text with 8 values a dot: marks `level` over the noise, each character
// at the level the table gives (a faded one lower), no noise.
struct Synthetic {
    DotEnvelope envelope;
    std::vector<float> relative;
    std::size_t first = 0;
    std::size_t last = 0;
};

Synthetic synthetic(const std::string& text, const std::vector<double>& levels) {
    constexpr int PER_DOT = 8;
    constexpr int LEAD_DOTS = 20;
    Synthetic s;
    s.envelope.sampleRate = 8000;
    s.envelope.dotSamples = PER_DOT;
    s.envelope.valuesPerDot = PER_DOT;
    s.envelope.noisePower = 1.0;
    std::vector<double> key;
    int character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        const KeyedPattern before = keyedPattern(text.substr(0, i));
        const KeyedPattern with = keyedPattern(text.substr(0, i + 1));
        for (std::size_t m = before.marks.size(); m < with.marks.size(); ++m) {
            const PatternMark& mark = with.marks[m];
            const auto end =
                static_cast<std::size_t>((LEAD_DOTS + mark.startDot + mark.lengthDots) * PER_DOT);
            if (key.size() < end + 2 * LEAD_DOTS * PER_DOT)
                key.resize(end + 2 * LEAD_DOTS * PER_DOT);
            for (auto k = static_cast<std::size_t>((LEAD_DOTS + mark.startDot) * PER_DOT); k < end;
                 ++k) {
                key[k] = levels[static_cast<std::size_t>(character)];
            }
        }
        ++character;
    }
    for (std::size_t k = 0; k + PER_DOT <= key.size(); ++k) {
        double amplitude = 0.0;
        for (std::size_t i = 0; i < PER_DOT; ++i) amplitude += std::sqrt(key[k + i]) / PER_DOT;
        s.relative.push_back(static_cast<float>(1.0 + amplitude * amplitude));
    }
    s.first = LEAD_DOTS * PER_DOT;
    s.last = s.relative.size() - LEAD_DOTS * PER_DOT;
    return s;
}

std::string matchesOf(const Synthetic& s, const std::vector<std::string>& texts) {
    std::string out;
    for (const MessageMatch& m :
         matchMessages(s.envelope, s.relative, s.first, s.last, 0.001, texts)) {
        out += (out.empty() ? "" : " ") + m.text;
    }
    return out;
}

// A text is named only where every character of it is seen and no other reading comes close:
// not inside a longer text that holds its pattern (S1 is the end of B1: the dash before it
// says otherwise), not when a character faded away, not another text one slot apart.
TEST(MessageMatch, OnlyAClearWinnerIsNamed) {
    struct Case {
        const char* keyed;
        std::vector<double> levels;  // per character
        std::vector<std::string> texts;
        const char* expected;
    };
    const Case cases[] = {
        {"AB1CD", {30, 30, 30, 30, 30}, {"AB1CD", "EF2GH"}, "AB1CD"},
        {"EF2GH AB1CD",
         {30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
         {"AB1CD", "EF2GH"},
         "EF2GH AB1CD"},
        {"B1", {30, 30}, {"S1"}, ""},
        {"Y9", {30, 30}, {"39"}, ""},
        {"39", {30, 30}, {"39"}, "39"},
        {"AB1CD", {30, 30, 30, 30, 0}, {"AB1CD"}, ""},
        {"AB1CD", {0, 30, 30, 30, 30}, {"AB1CD"}, ""},
        {"XY9ZZ", {30, 30, 30, 30, 30}, {"AB1CD", "EF2GH"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesOf(synthetic(c.keyed, c.levels), c.texts), c.expected) << c.keyed;
    }
}

// Pings of the model, weak overdense bursts at 1000 LPM (4 dB): where the decoder's reading of a
// call goes wrong the call is still named, and every text named was keyed where it is named.
TEST(MessageMatch, AWeakCallTheDecoderMisreadsIsMatched) {
    const test::KeyedText keyed = test::keyText(test::TEST_MESSAGE, 1000, 3.0);
    const auto keyedAt = [&](const MessageMatch& m) {
        const KeyedPattern pattern = keyedPattern(m.text);
        return std::any_of(keyed.characters.begin(), keyed.characters.end(),
                           [&](const test::KeyedCharacter& c) {
                               return c.character == m.text[0] &&
                                      std::abs(c.startSeconds - m.startSeconds) < 0.006;
                           }) &&
               std::abs(m.endSeconds - m.startSeconds - 0.006 * pattern.lengthDots) < 0.012;
    };
    int misreadButMatched = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const ModelPing burst{.startSeconds = 1.0,
                              .peakSnrDb = 4.0,
                              .overdense = true,
                              .lengthSeconds = 0.8,
                              .driftHz = 2.0,
                              .seed = seed};
        const std::vector<float> samples = test::burstPeriod(1000, 3.0, burst);
        FinderSettings settings;
        settings.partnerLpm = 1000;
        settings.contactTexts = contactTexts("AB1CD", "EF2GH");
        for (const Ping& ping : findPings(samples, test::TEST_RATE, settings).pings) {
            for (const MessageMatch& m : ping.matches) {
                EXPECT_TRUE(keyedAt(m)) << m.text << " at " << m.startSeconds;
                const bool call = m.text == "EF2GH" || m.text == "AB1CD";
                if (call && ping.text.find(m.text) == std::string::npos) ++misreadButMatched;
            }
        }
    }
    EXPECT_GE(misreadButMatched, 1);
}

// Noise taken for pings, and strong pings of another station keying other calls, name nothing.
TEST(MessageMatch, NoiseAndOtherCallsAreNotMatched) {
    const std::vector<std::string> texts = contactTexts("AB1CD", "EF2GH");
    ModelPeriod period;
    period.seconds = 10.0;
    const std::vector<float> noise = renderPeriod(period, {}, {});
    const DotEnvelope envelope = dotEnvelope(noise, test::TEST_RATE, 800.0, dotSeconds(2000));
    for (double t = 0.5; t < 9.0; t += 0.5) {
        Ping ping = test::stretchAt(t, 0.45, 800.0);
        ping.lpm = 2000;
        EXPECT_TRUE(matchPing(noise, test::TEST_RATE, ping,
                              envelope.noisePower * envelope.dotSamples, texts)
                        .empty())
            << t;
    }
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const test::KeyedText other = test::keyText("XY9ZZ QR7ST ", 2000, 3.0);
        period.seconds = 3.0;
        period.seed = seed;
        const ModelPing burst{.startSeconds = 1.0,
                              .peakSnrDb = 12.0,
                              .overdense = true,
                              .lengthSeconds = 1.0,
                              .seed = seed};
        const std::vector<float> samples = renderPeriod(period, other.key, {burst});
        FinderSettings settings;
        settings.partnerLpm = 2000;
        settings.contactTexts = texts;
        for (const Ping& ping : findPings(samples, test::TEST_RATE, settings).pings) {
            EXPECT_TRUE(ping.matches.empty()) << matchedText(ping) << " in " << ping.text;
        }
    }
}

}  // namespace
}  // namespace trelvik
