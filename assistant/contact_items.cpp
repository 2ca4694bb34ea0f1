// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/contact_items.h"

#include <algorithm>
#include <vector>

#include "platform/text/ascii.h"
#include "receive/fragments.h"

namespace trelvik {

namespace {

// Turns a period's copy into a weight, and for reports and rogers a value, per contact item.
// heardIn() picks the way: a copy matched to a message form is checked column by column against
// the characters that form expects, while a copy without a form is searched as text for fragments.
// Both ways rate an item by its weakest needed character, so one doubtful letter holds the whole
// item down. A weight of 0 means not heard, and callers skip such items.
void keepHeavier(HeardItem& item, float weight, const std::string& value) {
    if (weight > item.weight) item = HeardItem{weight, value};
}

// The least weight of the columns of part, when each holds the form's character; else 0.
float wholePart(const PeriodCopy& copy, FormPart part) {
    // The value -1 marks that no column has counted yet, so that a real weight of 0 is not
    // mistaken for the start.
    float least = -1.0f;
    for (const CopyColumn& c : copy.columns) {
        if (c.part != part || c.blank || c.expected == REPORT_DIGIT) continue;
        // One column won by another character voids the whole part, however well the others were
        // heard.
        if (c.winner() != c.expected) return 0.0f;
        least = least < 0.0f ? c.winnerWeight() : std::min(least, c.winnerWeight());
    }
    // A form that has no such part leaves -1, which becomes 0, not heard.
    return std::max(least, 0.0f);
}

// The report's digits summed over its repeats: slot 0 and 1 of a two-digit report, or the one
// digit after S.
HeardItem reportOnForm(const PeriodCopy& copy) {
    std::vector<const CopyColumn*> digits;
    bool sReport = false;
    for (std::size_t i = 0; i < copy.columns.size(); ++i) {
        if (copy.columns[i].expected != REPORT_DIGIT) continue;
        digits.push_back(&copy.columns[i]);
        if (i > 0 && copy.columns[i - 1].expected == 'S') sReport = true;
    }
    if (digits.empty()) return {};
    // Digit columns are dealt out in turn. With six columns of a two-digit report, slot 0 sums
    // columns 0, 2 and 4 and slot 1 sums 1, 3 and 5; an S-report sums them all into its single
    // slot.
    const std::size_t slots = sReport ? 1 : 2;
    std::string value = sReport ? "S" : "";
    float least = -1.0f;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        CopyColumn summed;
        for (std::size_t k = slot; k < digits.size(); k += slots) {
            for (const auto& [c, w] : digits[k]->votes) summed.votes[c] += w;
        }
        const char winner = summed.winner();
        // A slot without a winner drops the report, as half a report is of no use.
        if (winner == 0) return {};
        value.push_back(winner);
        least = least < 0.0f ? summed.winnerWeight() : std::min(least, summed.winnerWeight());
    }
    // The votes can add up to digits that make no report, such as "62"; these are dropped too.
    if (!isReportValue(value)) return {};
    return {least, value};
}

// The ROGERS columns heard as R: the third heaviest, as three R in a row are what a roger needs.
float rogersOnForm(const PeriodCopy& copy) {
    std::vector<float> weights;
    for (const CopyColumn& c : copy.columns) {
        if (c.part == FormPart::ROGERS && c.winner() == 'R') weights.push_back(c.winnerWeight());
    }
    if (weights.size() < 3) return 0.0f;
    // Sorted from heaviest down: 0.9, 0.3, 0.8 and 0.5 become 0.9, 0.8, 0.5 and 0.3, and the
    // result is 0.5. The columns need not be neighbours.
    std::sort(weights.rbegin(), weights.rend());
    return weights[2];
}

// The R before a report, heard with the report.
float rogerOnForm(const PeriodCopy& copy, float reportWeight) {
    float best = 0.0f;
    for (const CopyColumn& c : copy.columns) {
        if (c.part == FormPart::ROGER && c.winner() == 'R') {
            // Capped by the report's weight, so without a report this R counts for nothing.
            best = std::max(best, std::min(c.winnerWeight(), reportWeight));
        }
    }
    return best;
}

// The calls and 73 carry a weight only; their value stays empty. Of the two rogers the heavier is
// kept, and on a tie the plain R, because it is offered first and keepHeavier() wants strictly
// more.
HeardItems heardOnForm(const PeriodCopy& copy) {
    HeardItems heard;
    heard[indexOf(ContactItem::PARTNER_CALL)].weight = wholePart(copy, FormPart::PARTNER_CALL);
    heard[indexOf(ContactItem::OWN_CALL)].weight = wholePart(copy, FormPart::OWN_CALL);
    const HeardItem report = reportOnForm(copy);
    heard[indexOf(ContactItem::REPORT)] = report;
    HeardItem& roger = heard[indexOf(ContactItem::ROGER)];
    keepHeavier(roger, rogerOnForm(copy, report.weight), "R");
    keepHeavier(roger, rogersOnForm(copy), "RRR");
    heard[indexOf(ContactItem::SEVENTY_THREE)].weight = wholePart(copy, FormPart::SEVENTY_THREE);
    return heard;
}

// Positions in the copy's text serve directly as column indexes; a range running past the last
// column is cut short.
float leastWeight(const PeriodCopy& copy, std::size_t start, std::size_t length) {
    float least = -1.0f;
    for (std::size_t i = start; i < start + length && i < copy.columns.size(); ++i) {
        const float w = copy.columns[i].winnerWeight();
        least = least < 0.0f ? w : std::min(least, w);
    }
    return std::max(least, 0.0f);
}

HeardItems heardInText(const PeriodCopy& copy, const std::string& partnerCall,
                       const std::string& ownCall) {
    HeardItems heard;
    const std::string text = copy.text();
    const std::string partner = asciiUpperCase(partnerCall);
    const std::string own = asciiUpperCase(ownCall);
    // A fragment found several times counts with its best hearing; unlike the digits on a form,
    // repeats are not summed here.
    for (const Fragment& f : findFragments(text, partner, own)) {
        const float weight = leastWeight(copy, f.start, f.length);
        const std::string piece = text.substr(f.start, f.length);
        switch (f.kind) {
            case FragmentKind::PARTNER_CALL:
                // Only the whole call counts, not a piece of it.
                if (piece == partner)
                    keepHeavier(heard[indexOf(ContactItem::PARTNER_CALL)], weight, "");
                break;
            case FragmentKind::OWN_CALL:
                if (piece == own) keepHeavier(heard[indexOf(ContactItem::OWN_CALL)], weight, "");
                break;
            case FragmentKind::REPORT:
            case FragmentKind::ROGER: {
                // Takes off the leading R, so "R26" gives "26". Such a fragment feeds two items,
                // the report and the roger, with the same weight.
                const std::string value = piece.substr(piece.find_first_not_of('R'));
                if (!isReportValue(value)) break;
                keepHeavier(heard[indexOf(ContactItem::REPORT)], weight, value);
                if (f.kind == FragmentKind::ROGER) {
                    keepHeavier(heard[indexOf(ContactItem::ROGER)], weight, "R");
                }
                break;
            }
            case FragmentKind::ROGERS:
                keepHeavier(heard[indexOf(ContactItem::ROGER)], weight, "RRR");
                break;
            case FragmentKind::SEVENTY_THREE:
                keepHeavier(heard[indexOf(ContactItem::SEVENTY_THREE)], weight, "");
                break;
        }
    }
    return heard;
}

}  // namespace

// Case matters: "S5" passes and "s5" does not, so typed text is put in upper case first. "S0" and
// "66" are refused.
bool isReportValue(const std::string& value) {
    if (value.size() != 2) return false;
    if (value[0] == 'S') return value[1] >= '1' && value[1] <= '9';
    return value[0] >= '1' && value[0] <= '5' && value[1] >= '6' && value[1] <= '9';
}

HeardItems heardIn(const PeriodCopy& copy, const std::string& partnerCall,
                   const std::string& ownCall) {
    if (copy.empty()) return {};
    return copy.formName.empty() ? heardInText(copy, partnerCall, ownCall) : heardOnForm(copy);
}

}  // namespace trelvik
