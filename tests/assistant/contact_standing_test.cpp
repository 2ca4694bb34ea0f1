// SPDX-License-Identifier: GPL-3.0-or-later
// Where the contact stands and the message proposed next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assistant/contact_assistant.h"
#include "assistant/contact_standing.h"

namespace trelvik {
namespace {

ContactStanding fresh() {
    ContactStanding s;
    s.partnerCall = "EF2GH";
    s.ownCall = "AB1CD";
    return s;
}

HeardItems heard(std::vector<std::pair<ContactItem, std::string>> items, float weight = 1.0f) {
    HeardItems out;
    for (const auto& [item, value] : items) out[indexOf(item)] = HeardItem{weight, value};
    return out;
}

// The procedure's order: what the partner has sent decides what comes next; with
// auto-sequence only what is confirmed counts.
TEST(ContactStanding, TheProposalFollowsWhatThePartnerSent) {
    using C = ContactItem;
    using S = MessageStep;
    struct Case {
        HeardItems heard;
        S copied;     // the step from what is copied
        S confirmed;  // the step from what two copies confirmed: the same, as they agree
    };
    const auto calls =
        std::vector<std::pair<C, std::string>>{{C::PARTNER_CALL, ""}, {C::OWN_CALL, ""}};
    auto with = [&](std::vector<std::pair<C, std::string>> more) {
        more.insert(more.end(), calls.begin(), calls.end());
        return heard(more);
    };
    const std::vector<Case> cases = {
        {{}, S::CALLS, S::CALLS},
        {heard({{C::PARTNER_CALL, ""}}), S::CALLS, S::CALLS},
        {heard({{C::OWN_CALL, ""}, {C::REPORT, "26"}}), S::CALLS, S::CALLS},
        {with({}), S::CALLS_REPORT, S::CALLS_REPORT},
        {with({{C::REPORT, "26"}}), S::ROGER_REPORT, S::ROGER_REPORT},
        {with({{C::REPORT, "26"}, {C::ROGER, "R"}}), S::ROGERS, S::ROGERS},
        {heard({{C::ROGER, "RRR"}}), S::SEVENTY_THREE, S::SEVENTY_THREE},
        {heard({{C::SEVENTY_THREE, ""}}), S::SEVENTY_THREE, S::SEVENTY_THREE},
    };
    for (const Case& c : cases) {
        ContactStanding once = fresh();
        takeHeard(once, c.heard, true);
        EXPECT_EQ(proposedStep(once, false), c.copied) << standingRow(once);
        EXPECT_EQ(proposedStep(once, true), S::CALLS) << "one copy confirms nothing";
        ContactStanding twice = once;
        takeHeard(twice, c.heard, true);
        EXPECT_EQ(proposedStep(twice, true), c.confirmed) << standingRow(twice);
    }
    EXPECT_STREQ(stepLabel(S::ROGER_REPORT), "R+RPRT");
    EXPECT_EQ(stepKey(S::ROGERS), 4);
}

// The decoder's copies are only copied until the operator confirms them; with auto-sequence,
// two agreeing copies confirm, one never does.
TEST(ContactStanding, CopiedUntilConfirmedByTheOperatorOrByAgreeingCopies) {
    using C = ContactItem;
    const HeardItems all =
        heard({{C::PARTNER_CALL, ""}, {C::OWN_CALL, ""}, {C::REPORT, "26"}, {C::ROGER, "R"}});
    ContactStanding manual = fresh();
    takeHeard(manual, all, false);
    takeHeard(manual, all, false);
    EXPECT_EQ(standingRow(manual), "EF2GH? AB1CD? 26? R? 73-");
    EXPECT_FALSE(manual.complete());
    EXPECT_TRUE(confirmCopied(manual));
    EXPECT_EQ(standingRow(manual), "EF2GH+ AB1CD+ 26+ R+ 73- COMPLETE");
    EXPECT_TRUE(toggleConfirmed(manual, C::REPORT));
    EXPECT_EQ(manual[C::REPORT].standing, Standing::COPIED) << "the key takes it back";

    ContactStanding automatic = fresh();
    takeHeard(automatic, all, true);
    EXPECT_FALSE(automatic.complete()) << "one copy alone confirms nothing";
    takeHeard(automatic, all, true);
    EXPECT_TRUE(automatic.complete());
    EXPECT_FALSE(automatic[C::REPORT].byOperator);

    // A report is confirmed only as copied; a call can be confirmed as heard by ear.
    ContactStanding ear = fresh();
    EXPECT_FALSE(toggleConfirmed(ear, C::REPORT));
    EXPECT_TRUE(toggleConfirmed(ear, C::PARTNER_CALL));
    EXPECT_EQ(ear[C::PARTNER_CALL].standing, Standing::CONFIRMED);
}

// A typed received text confirms what it holds whole; the operator's report is kept over the
// decoder's later copies.
TEST(ContactStanding, TypedTextConfirmsAndTheOperatorsValueStays) {
    using C = ContactItem;
    ContactStanding s = fresh();
    takeTyped(s, "ab1cd ef2 r27r27");
    EXPECT_EQ(standingRow(s), "EF2GH- AB1CD+ 27+ R+ 73-") << "EF2 is no whole call";
    takeHeard(s, heard({{C::REPORT, "29"}}, 5.0f), true);
    EXPECT_EQ(s[C::REPORT].value, "27");
    takeTyped(s, "EF2GH RRRR73");
    EXPECT_EQ(s[C::ROGER].value, "RRR");
    EXPECT_TRUE(s.complete());

    // RRR heard after R: the rogers count from their own copies.
    ContactStanding r = fresh();
    takeHeard(r, heard({{C::ROGER, "R"}}, 3.0f), true);
    takeHeard(r, heard({{C::ROGER, "RRR"}}, 1.0f), true);
    EXPECT_EQ(r[C::ROGER].value, "RRR");
    EXPECT_EQ(r[C::ROGER].standing, Standing::COPIED);
}

// The assistant keeps the contact's periods, starts afresh with another partner and suggests a
// report from the strongest and longest pings.
TEST(ContactAssistant, PeriodsStandingAndSuggestedReport) {
    ContactAssistant a;
    a.setCalls("ef2gh", "AB1CD");
    EXPECT_EQ(a.suggestedReport(false), "");
    PeriodPings pings;
    Ping p;
    p.text = "AB1CD EF2GH";
    p.uncertain.assign(p.text.size(), false);
    p.lengthSeconds = 6.0;
    p.peakSnrDb = 14.0;
    pings.pings = {p, p};
    a.runningPings(pings.pings);
    EXPECT_EQ(a.copy().text(), "AB1CD EF2GH");
    EXPECT_EQ(a.standing()[ContactItem::OWN_CALL].standing, Standing::COPIED);
    EXPECT_EQ(a.proposal(false), MessageStep::CALLS_REPORT);
    EXPECT_EQ(a.proposal(true), MessageStep::CALLS);
    a.endPeriod(1000, 3, pings, true);
    EXPECT_EQ(a.standing()[ContactItem::OWN_CALL].standing, Standing::CONFIRMED)
        << "two pings agree";
    EXPECT_EQ(a.suggestedReport(false), "37");
    EXPECT_EQ(a.suggestedReport(true), "3");
    ASSERT_EQ(a.periods().size(), 1u);
    EXPECT_EQ(a.periods()[0].period, 3);

    a.setCalls("EF2GH", "AB1CD");
    EXPECT_EQ(a.standing()[ContactItem::OWN_CALL].standing, Standing::CONFIRMED);
    a.setCalls("GH3IJ", "AB1CD");
    EXPECT_EQ(a.standing()[ContactItem::OWN_CALL].standing, Standing::NOT_YET);
    EXPECT_EQ(a.periods().size(), 1u) << "the periods stay to look back";
}

}  // namespace
}  // namespace trelvik
