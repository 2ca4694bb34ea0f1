// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contact assistant: it reads the pings of each own receive period, keeps the period's copy
// and where the contact stands, and proposes the next message. The terminal asks it; it never
// calls the terminal.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "assistant/contact_standing.h"
#include "assistant/period_copy.h"
#include "receive/ping.h"

namespace trelvik {

// A receive period that has ended, kept for the ping window's look back.
struct HeardPeriod {
    std::int64_t startUtcMicros = 0;
    int period = 0;
    PeriodPings pings;
    PeriodCopy copy;
};

class ContactAssistant {
  public:
    // The periods kept for looking back.
    static constexpr std::size_t KEPT_PERIODS = 20;

    // The contact's calls; another partner starts a new contact (its periods stay to look back).
    void setCalls(const std::string& partnerCall, const std::string& ownCall);
    // The running period's pings so far: its copy, shown before the period ends.
    void runningPings(const std::vector<Ping>& pings);
    // The period has ended with these pings: its copy is taken into the standing (with
    // autoConfirm, copies that agree confirm) and the period kept.
    const HeardPeriod& endPeriod(std::int64_t startUtcMicros, int period, const PeriodPings& pings,
                                 bool autoConfirm);

    // The operator's confirmations: a typed received text, a part's key, all that was copied.
    void typed(const std::string& text) { takeTyped(base_, text); }
    bool toggle(ContactItem item) { return toggleConfirmed(base_, item); }
    bool confirmAllCopied() { return confirmCopied(base_); }

    // The running period's copy while one runs, else the last period's.
    const PeriodCopy& copy() const { return running_ ? runningCopy_ : lastCopy_; }
    // Where the contact stands, the running period's copy counted in as copied.
    ContactStanding standing() const;
    // The next message: with confirmedOnly (auto-sequence) from what is confirmed alone.
    MessageStep proposal(bool confirmedOnly) const {
        return proposedStep(standing(), confirmedOnly);
    }
    const std::deque<HeardPeriod>& periods() const { return periods_; }

    // A report for the partner from the contact's pings: the burst digit by the longest
    // (2 up to 5 s, 3 up to 20 s, 4 up to 120 s, 5 longer), the strength digit by the
    // strongest (6 under 10 dB, 7 under 20, 8 under 30, 9 above); with US S-reports the
    // S digit alone (1 + SNR / 5, at most 9). "" before any ping.
    std::string suggestedReport(bool usSReports) const;

  private:
    // What a period's copy adds to the contact: its own copy, or more where the votes of all
    // the contact's periods on the same form together hold an item better.
    HeardItems heardAcrossPeriods(const PeriodCopy& copy);

    std::vector<MessageForm> forms_;
    std::map<std::string, PeriodCopy> together_;  // by form: the contact's periods' votes
    ContactStanding base_;
    bool running_ = false;
    PeriodCopy runningCopy_;
    PeriodCopy lastCopy_;
    std::deque<HeardPeriod> periods_;
    double longestSeconds_ = 0.0;  // of the contact's pings
    double strongestDb_ = -1e9;
};

}  // namespace trelvik
