// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/contact_assistant.h"

#include <algorithm>

#include "platform/text/ascii.h"

namespace trelvik {

// Follows one contact through its receive periods. While a period runs, runningPings() replaces a
// provisional copy that standing() only overlays; endPeriod() takes the final copy into base_, the
// lasting standing, and adds its votes to together_. setCalls() clears all of this when either
// call changes, but does nothing for the same calls in another letter case, so repeating it loses
// no progress.
void ContactAssistant::setCalls(const std::string& partnerCallIn, const std::string& ownCallIn) {
    const std::string partner = asciiUpperCase(partnerCallIn);
    const std::string own = asciiUpperCase(ownCallIn);
    if (partner == base_.partnerCall && own == base_.ownCall) return;
    base_ = ContactStanding{};
    base_.partnerCall = partner;
    base_.ownCall = own;
    forms_ = partnerForms(partner, own);
    runningCopy_ = PeriodCopy{};
    lastCopy_ = PeriodCopy{};
    together_.clear();
    longestSeconds_ = 0.0;
    strongestDb_ = -1e9;
}

void ContactAssistant::runningPings(const std::vector<Ping>& pings) {
    running_ = true;
    runningCopy_ = combinePings(pings, forms_);
}

// The returned reference points into periods_ and holds until that period is dropped, which
// happens at the twentieth later call.
const HeardPeriod& ContactAssistant::endPeriod(std::int64_t startUtcMicros, int period,
                                               const PeriodPings& pings, bool autoConfirm) {
    running_ = false;
    HeardPeriod heard;
    heard.startUtcMicros = startUtcMicros;
    heard.period = period;
    heard.pings = pings;
    heard.copy = combinePings(pings.pings, forms_);
    takeHeard(base_, heardAcrossPeriods(heard.copy), autoConfirm);
    for (const Ping& p : pings.pings) {
        // The longest and the strongest ping are tracked apart, so a suggested report may join
        // figures from two different pings.
        if (p.text.empty() || p.otherStation) continue;
        longestSeconds_ = std::max(longestSeconds_, p.lengthSeconds);
        strongestDb_ = std::max(strongestDb_, p.peakSnrDb);
    }
    // Must come before the push below, which moves heard away.
    lastCopy_ = heard.copy;
    runningCopy_ = PeriodCopy{};
    periods_.push_back(std::move(heard));
    while (periods_.size() > KEPT_PERIODS) periods_.pop_front();
    return periods_.back();
}

HeardItems ContactAssistant::heardAcrossPeriods(const PeriodCopy& copy) {
    const HeardItems own = heardIn(copy, base_.partnerCall, base_.ownCall);
    if (copy.formName.empty()) return own;
    // The partner repeats its message over several periods: the votes of every period on the
    // same form count together, and what they add to it is what this period heard.
    PeriodCopy& together = together_[copy.formName];
    // Taken before this period's votes are added, so that the difference can be measured.
    // takeHeard() adds weights up, and handing it the full total would count earlier periods
    // again.
    const HeardItems before = heardIn(together, base_.partnerCall, base_.ownCall);
    if (together.empty()) {
        together = copy;
    } else {
        for (std::size_t i = 0; i < together.columns.size() && i < copy.columns.size(); ++i) {
            for (const auto& [c, w] : copy.columns[i].votes) together.columns[i].votes[c] += w;
        }
    }
    const HeardItems after = heardIn(together, base_.partnerCall, base_.ownCall);
    HeardItems added = own;
    for (std::size_t i = 0; i < CONTACT_ITEM_COUNT; ++i) {
        // With "26" at 1.5 before and 2.5 after, the gain is 1.0, used if this period alone gave
        // less. If the votes now favour another value, its whole weight counts.
        const bool same = after[i].value == before[i].value || before[i].weight <= 0.0f;
        const float gain = same ? after[i].weight - before[i].weight : after[i].weight;
        if (gain > added[i].weight) added[i] = HeardItem{gain, after[i].value};
    }
    return added;
}

ContactStanding ContactAssistant::standing() const {
    ContactStanding shown = base_;
    // Works on a copy and never auto-confirms; base_ stays untouched until the period ends.
    if (running_) takeHeard(shown, heardIn(runningCopy_, base_.partnerCall, base_.ownCall), false);
    return shown;
}

std::string ContactAssistant::suggestedReport(bool usSReports) const {
    if (longestSeconds_ <= 0.0) return {};
    const double db = strongestDb_;
    if (usSReports) {
        // The cast cuts towards zero and the clamp holds the ends: 22 dB gives 1 + 4, so "5", and
        // -12 dB gives "1". The S itself is not included.
        const int s = std::clamp(1 + static_cast<int>(db / 5.0), 1, 9);
        return std::string(1, static_cast<char>('0' + s));
    }
    const double t = longestSeconds_;
    // Upper limits belong to the lower digit for length but to the higher one for strength: 5.0 s
    // at 10.0 dB gives "27".
    const char burst = t <= 5.0 ? '2' : (t <= 20.0 ? '3' : (t <= 120.0 ? '4' : '5'));
    const char strength = db < 10.0 ? '6' : (db < 20.0 ? '7' : (db < 30.0 ? '8' : '9'));
    return {burst, strength};
}

}  // namespace trelvik
