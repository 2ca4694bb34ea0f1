// SPDX-License-Identifier: GPL-3.0-or-later
// The period's copy: fragments of one repeated message combined into one line, on the message's
// form when the calls are known, else on each other; and what the copy holds of the contact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assistant/contact_items.h"
#include "assistant/period_copy.h"
#include "receive/ping_finder.h"
#include "testing/synthetic_period.h"

namespace trelvik {
namespace {

const std::string OWN = "AB1CD";
const std::string PARTNER = "EF2GH";

// A ping's text; '?' after a character marks it uncertain.
Ping fragment(const std::string& marked) {
    Ping p;
    for (char c : marked) {
        if (c == '?') {
            p.uncertain.back() = true;
            continue;
        }
        p.text.push_back(c);
        p.uncertain.push_back(false);
    }
    return p;
}

std::vector<Ping> fragments(const std::vector<std::string>& texts) {
    std::vector<Ping> out;
    for (const std::string& t : texts) out.push_back(fragment(t));
    return out;
}

const HeardItem& item(const HeardItems& heard, ContactItem which) {
    return heard[indexOf(which)];
}

// A station beside the partner's pitch sends its own message: its pings stay out of the copy.
TEST(PeriodCopy, AnotherStationsPingsAreLeftOut) {
    const auto forms = partnerForms(PARTNER, OWN);
    std::vector<Ping> pings = fragments({"AB1CD EF2", "CQ JK3LM CQ JK3LM"});
    pings[1].otherStation = true;
    const PeriodCopy copy = combinePings(pings, forms);
    EXPECT_EQ(copy.fragments, 1);
    EXPECT_EQ(copy.text().find("JK3LM"), std::string::npos) << copy.text();
}

// Pieces of the partner's calls, across the repeat ("GHAB": one message's end, the next's
// start), one with a wrong letter that the others outvote.
TEST(PeriodCopy, FragmentsOfTheCallsCombineOnTheRepeatAndVote) {
    const auto forms = partnerForms(PARTNER, OWN);
    const PeriodCopy copy =
        combinePings(fragments({"F2GHAB1", "2G", "GH AB", "1CDEK2G?H", "CD EF2GH"}), forms);
    EXPECT_EQ(copy.formName, "calls");
    EXPECT_EQ(copy.text(), "AB1CD EF2GH");
    EXPECT_EQ(copy.fragments, 5);
    EXPECT_EQ(copy.placed, 4) << "2G alone is too short to place";
    const std::vector<float> shares = copy.confidence();
    ASSERT_EQ(shares.size(), 11u);
    EXPECT_LT(shares[7], shares[6]) << "F outvotes K, with less confidence than an agreed 2";
    EXPECT_EQ(copy.columns[7].winner(), 'F');
    const HeardItems heard = heardIn(copy, PARTNER, OWN);
    EXPECT_GT(item(heard, ContactItem::PARTNER_CALL).weight, 0.0f);
    EXPECT_GT(item(heard, ContactItem::OWN_CALL).weight, 0.0f);
    EXPECT_EQ(item(heard, ContactItem::REPORT).weight, 0.0f);
}

struct FormCase {
    std::vector<std::string> pings;
    std::string form;
    std::string report;  // "" none heard
    std::string roger;   // "" none heard
    bool seventyThree;
};

// Each message of the procedure is recognised from its fragments, with what it carries.
TEST(PeriodCopy, EachMessageOfTheProcedureIsKnownByItsForm) {
    const std::vector<FormCase> cases = {
        {{"EF2GH 262", "6 26AB1", "1CD EF2GH 26"}, "report", "26", "", false},
        {{"GH R27R27", "R27 AB1CD EF"}, "roger report", "27", "R", false},
        {{"RRRRRGH", "RRRRRRR"}, "rogers", "", "RRR", false},
        {{"EF2GH RRRR73", "73RRRREF2"}, "73", "", "RRR", true},
        {{"CQ EF2GH", "GHCQ EF"}, "cq", "", "", false},
    };
    const auto forms = partnerForms(PARTNER, OWN);
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.form);
        const PeriodCopy copy = combinePings(fragments(c.pings), forms);
        EXPECT_EQ(copy.formName, c.form) << copy.text();
        const HeardItems heard = heardIn(copy, PARTNER, OWN);
        EXPECT_EQ(item(heard, ContactItem::REPORT).value, c.report);
        EXPECT_EQ(item(heard, ContactItem::ROGER).value, c.roger);
        EXPECT_EQ(item(heard, ContactItem::SEVENTY_THREE).weight > 0.0f, c.seventyThree);
    }
}

// Decoder noise agrees with no form and yields nothing of the contact; a report that is no
// report (strength 1-5) is not taken.
TEST(PeriodCopy, NoiseAndImpossibleReportsHoldNothing) {
    const auto forms = partnerForms(PARTNER, OWN);
    const PeriodCopy noise = combinePings(fragments({"TEEIM", "NAIT5", "E", "ITTS"}), forms);
    EXPECT_TRUE(noise.formName.empty());
    const HeardItems none = heardIn(noise, PARTNER, OWN);
    for (const HeardItem& h : none) EXPECT_EQ(h.weight, 0.0f);

    const PeriodCopy odd = combinePings(fragments({"EF2GH 232323", "AB1CD EF2GH 23"}), forms);
    EXPECT_EQ(item(heardIn(odd, PARTNER, OWN), ContactItem::REPORT).weight, 0.0f);
}

// Without the partner's call there is no form: fragments align on each other where three or
// more characters agree, and stand apart otherwise.
TEST(PeriodCopy, WithoutCallsFragmentsAlignOnEachOther) {
    const PeriodCopy copy = combinePings(fragments({"EF2GHAB", "2GHAB1C", "HAB1CD", "TTT"}), {});
    EXPECT_TRUE(copy.formName.empty());
    EXPECT_EQ(copy.text(), "EF2GHAB1CD TTT");
    EXPECT_EQ(copy.placed, 3);
    EXPECT_EQ(copy.confidenceMarks().substr(0, 10), "6699999996") << "one vote, or more";
    EXPECT_TRUE(combinePings({}, {}).empty());
}

// The partner's keying through meteor pings, found and decoded by the receive side: the copy
// holds the calls and the report that were keyed.
TEST(PeriodCopy, DecodedPingsOfAKeyedPeriodGiveWhatWasKeyed) {
    constexpr int RATE = 12000;
    constexpr int LPM = 1000;
    const test::KeyedText keyed = test::keyText("AB1CD EF2GH 272727", LPM, 15.0);
    ModelPeriod period;
    period.sampleRate = RATE;
    std::vector<ModelPing> pings;
    for (int i = 0; i < 3; ++i) {
        ModelPing p;
        p.startSeconds = 1.5 + 4.5 * i;
        p.peakSnrDb = 20.0;
        p.overdense = true;
        p.lengthSeconds = 0.9;
        p.seed = static_cast<std::uint32_t>(i + 1);
        pings.push_back(p);
    }
    const std::vector<float> samples = renderPeriod(period, keyed.key, pings);
    FinderSettings settings;
    settings.partnerLpm = LPM;
    const PeriodPings found = findPings(samples, RATE, settings);
    ASSERT_GE(found.pings.size(), 2u);
    const PeriodCopy copy = combinePings(found.pings, partnerForms(PARTNER, OWN));
    EXPECT_EQ(copy.formName, "report");
    EXPECT_EQ(copy.text(), "AB1CD EF2GH 272727");
    const HeardItems heard = heardIn(copy, PARTNER, OWN);
    EXPECT_GT(item(heard, ContactItem::PARTNER_CALL).weight, 0.0f);
    EXPECT_GT(item(heard, ContactItem::OWN_CALL).weight, 0.0f);
    EXPECT_EQ(item(heard, ContactItem::REPORT).value, "27");
}

}  // namespace
}  // namespace trelvik
