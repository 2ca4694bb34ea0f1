// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/contact_standing.h"

#include "logbook/report_form.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

// Keeps how far a contact has come, item by item, and derives the next message from it. Decoded
// copies enter through takeHeard(), which gathers weight and may confirm by itself; the operator's
// word enters through takeTyped(), toggleConfirmed() and confirmCopied(), which all confirm here.
// This sets byOperator, and from then on takeHeard() leaves the item alone until it is toggled
// off. An empty value keeps the one already held. proposedStep() and standingRow() only read the
// result.
void confirm(ItemStanding& item, const std::string& value) {
    item.standing = Standing::CONFIRMED;
    item.byOperator = true;
    if (!value.empty()) item.value = value;
}

// The rogers of a typed text: three R or more, or R right before a report.
std::string rogerTyped(const std::string& text) {
    // Looked for first, so "RRR26" is the full roger and not the R of a report.
    if (text.find("RRR") != std::string::npos) return "RRR";
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        // The R must stand alone before the report: "R26" gives "R", but "RR26" gives nothing.
        if (text[i] == 'R' && (i == 0 || text[i - 1] != 'R') &&
            isReportValue(text.substr(i + 1, 2))) {
            return "R";
        }
    }
    return {};
}

}  // namespace

// 73 is left out on purpose of the test: a contact is complete without it.
bool ContactStanding::complete() const {
    for (ContactItem item : {ContactItem::PARTNER_CALL, ContactItem::OWN_CALL, ContactItem::REPORT,
                             ContactItem::ROGER}) {
        if ((*this)[item].standing != Standing::CONFIRMED) return false;
    }
    return true;
}

void takeHeard(ContactStanding& standing, const HeardItems& heardItems, bool autoConfirm) {
    for (std::size_t i = 0; i < CONTACT_ITEM_COUNT; ++i) {
        const HeardItem& h = heardItems[i];
        ItemStanding& item = standing.items[i];
        if (h.weight <= 0.0f) continue;
        // What the operator confirmed is not changed by later copies, not even by heavier ones.
        if (item.byOperator && item.standing == Standing::CONFIRMED) continue;
        // RRR replaces R even at a lower weight, as it is the next stage of the contact. The way
        // back from RRR to R needs a heavier copy.
        const bool rogersAfterRoger = item.value == "R" && h.value == "RRR";
        // For the calls and 73 both values are empty, so their copies simply add up.
        if (h.value == item.value || item.value.empty()) {
            item.weight += h.weight;
            item.value = h.value;
        } else if (rogersAfterRoger || h.weight > item.weight) {
            // A new value counts from its own copies: RRR follows R, a report heard better
            // replaces one heard worse.
            item.weight = h.weight;
            item.value = h.value;
            // The old confirmation was for the old value. The new one may still be confirmed below
            // in the same pass if its own weight is enough.
            if (item.standing == Standing::CONFIRMED) item.standing = Standing::COPIED;
        } else {
            continue;
        }
        if (item.standing == Standing::NOT_YET) item.standing = Standing::COPIED;
        // Weight gathers without autoConfirm as well, so switching it on later lets the next copy
        // confirm on the sum.
        if (autoConfirm && item.weight >= AUTO_CONFIRM_WEIGHT) item.standing = Standing::CONFIRMED;
    }
}

void takeTyped(ContactStanding& standing, const std::string& typed) {
    const std::string text = asciiUpperCase(typed);
    const std::string partner = asciiUpperCase(standing.partnerCall);
    const std::string own = asciiUpperCase(standing.ownCall);
    if (usableCall(partner) && text.find(partner) != std::string::npos) {
        confirm(standing[ContactItem::PARTNER_CALL], "");
    }
    if (usableCall(own) && text.find(own) != std::string::npos) {
        confirm(standing[ContactItem::OWN_CALL], "");
    }
    // Upper case comes before the check, which accepts only a capital S. A typed report replaces
    // the decoded value.
    if (const std::string report = asciiUpperCase(reportFormIn(typed)); isReportValue(report)) {
        confirm(standing[ContactItem::REPORT], report);
    }
    if (const std::string roger = rogerTyped(text); !roger.empty()) {
        confirm(standing[ContactItem::ROGER], roger);
    }
    if (text.find("73") != std::string::npos) confirm(standing[ContactItem::SEVENTY_THREE], "");
}

bool toggleConfirmed(ContactStanding& standing, ContactItem which) {
    ItemStanding& item = standing[which];
    if (item.standing == Standing::CONFIRMED) {
        // The weight tells whether anything was decoded: if so the item falls back to COPIED, else
        // to NOT_YET. Clearing byOperator lets new copies count again.
        item.standing = item.weight > 0.0f ? Standing::COPIED : Standing::NOT_YET;
        item.byOperator = false;
        return true;
    }
    // A report is confirmed only as copied: its value comes from the decoder.
    if (which == ContactItem::REPORT && item.value.empty()) return false;
    // A roger confirmed with nothing copied is taken as "R", not "RRR", so that proposedStep()
    // does not jump to 73.
    confirm(item, which == ContactItem::ROGER && item.value.empty() ? "R" : "");
    return true;
}

bool confirmCopied(ContactStanding& standing) {
    bool any = false;
    for (ItemStanding& item : standing.items) {
        // Items not yet copied stay open, and the result is false when there was nothing to
        // confirm.
        if (item.standing != Standing::COPIED) continue;
        confirm(item, "");
        any = true;
    }
    return any;
}

std::string standingRow(const ContactStanding& standing) {
    auto mark = [&](ContactItem item) {
        switch (standing[item].standing) {
            case Standing::CONFIRMED:
                return '+';
            case Standing::COPIED:
                return '?';
            default:
                return '-';
        }
    };
    // Shows the value once known, else the fallback: a confirmed report "26" with no roger or 73
    // yet reads "26+ R- 73-".
    auto label = [&](ContactItem item, const std::string& fallback) {
        const std::string& value = standing[item].value;
        return (value.empty() ? fallback : value) + mark(item);
    };
    const std::string partner = usableCall(standing.partnerCall) ? standing.partnerCall : "CALL";
    std::string row = partner + mark(ContactItem::PARTNER_CALL) + " " + standing.ownCall +
                      mark(ContactItem::OWN_CALL) + " " + label(ContactItem::REPORT, "RPT") + " " +
                      label(ContactItem::ROGER, "R") + " " +
                      label(ContactItem::SEVENTY_THREE, "73");
    if (standing.complete()) row += " COMPLETE";
    return row;
}

MessageStep proposedStep(const ContactStanding& standing, bool confirmedOnly) {
    auto has = [&](ContactItem item) {
        const Standing st = standing[item].standing;
        // If calls and report are confirmed but an "R" is only copied, confirmedOnly gives
        // ROGER_REPORT, and without it the step is ROGERS.
        return confirmedOnly ? st == Standing::CONFIRMED : st != Standing::NOT_YET;
    };
    const std::string& roger = standing[ContactItem::ROGER].value;
    // The partner's RRR or 73 come only once it has everything.
    if (has(ContactItem::SEVENTY_THREE) || (has(ContactItem::ROGER) && roger == "RRR")) {
        return MessageStep::SEVENTY_THREE;
    }
    // The checks climb in message order and stop at the first gap, so a report heard before both
    // calls still gives CALLS.
    const bool calls = has(ContactItem::PARTNER_CALL) && has(ContactItem::OWN_CALL);
    if (!calls) return MessageStep::CALLS;
    if (!has(ContactItem::REPORT)) return MessageStep::CALLS_REPORT;
    if (!has(ContactItem::ROGER)) return MessageStep::ROGER_REPORT;
    return MessageStep::ROGERS;
}

const char* stepLabel(MessageStep step) {
    switch (step) {
        case MessageStep::CALLS:
            return "CALLS";
        case MessageStep::CALLS_REPORT:
            return "CALLS+RPRT";
        case MessageStep::ROGER_REPORT:
            return "R+RPRT";
        case MessageStep::ROGERS:
            return "RRRR";
        case MessageStep::SEVENTY_THREE:
            return "73";
    }
    return "";
}

// The key follows the enumerator's position, so reordering MessageStep changes the keys.
int stepKey(MessageStep step) {
    return static_cast<int>(step) + 1;
}

}  // namespace trelvik
