// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The period's copy: the partner keys one message again and again for a whole period, so the
// period's pings are fragments of one repeated text. They are combined into one line: aligned on
// the message's repeat once its form is known (the contact's calls, reports, R, RRR, 73), else
// on each other; where fragments overlap, their characters vote, a certain character with more
// weight than an uncertain one.

#include <map>
#include <string>
#include <vector>

#include "assistant/message_forms.h"
#include "receive/ping.h"

namespace trelvik {

// A certain decoded character votes with weight 1, an uncertain one with this.
inline constexpr float UNCERTAIN_WEIGHT = 0.4f;

struct CopyColumn {
    char expected = 0;               // the form's character; 0 in a copy without a form
    FormPart part = FormPart::TEXT;  // what the form's character stands for
    bool blank = false;              // a blank of the form, or the gap between two pieces
    std::map<char, float> votes;     // character -> summed weight

    char winner() const;  // the character with the most weight; 0 without votes
    float winnerWeight() const;
    float totalWeight() const;
};

struct PeriodCopy {
    std::string formName;             // the form the pings were aligned on; "" on each other
    std::vector<CopyColumn> columns;  // the message once (with a form), else the pieces in order
    int fragments = 0;                // pings with decoded text
    int placed = 0;                   // of them, those aligned into the copy

    bool empty() const { return columns.empty(); }
    // One character a column: the winner, "_" where nothing was heard, " " for blanks.
    std::string text() const;
    // Per column, 0..1: the winner's share of the votes, less for a single uncertain vote.
    std::vector<float> confidence() const;
    // The confidence of each column as a digit 0-9 (" " for blanks): the journal's marks.
    std::string confidenceMarks() const;
};

// Combines the pings' texts; forms are the partner's possible messages (may be empty).
PeriodCopy combinePings(const std::vector<Ping>& pings, const std::vector<MessageForm>& forms);

}  // namespace trelvik
