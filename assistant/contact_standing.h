// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the contact stands: each of its parts not yet heard, copied by the decoder or confirmed
// (by the operator, or with auto-sequence by copies that agree), and the message the procedure
// calls for next.

#include <array>
#include <string>

#include "assistant/contact_items.h"

namespace trelvik {

enum class Standing { NOT_YET, COPIED, CONFIRMED };

// With auto-sequence a part counts as confirmed once its copies weigh this much together: two
// certain copies (two pings, or two periods), never one alone.
inline constexpr float AUTO_CONFIRM_WEIGHT = 2.0f;

struct ItemStanding {
    Standing standing = Standing::NOT_YET;
    float weight = 0.0f;  // the copies' weight so far
    std::string value;    // the report ("26", "S5"); the roger ("R" or "RRR")
    bool byOperator = false;
};

struct ContactStanding {
    std::string partnerCall;
    std::string ownCall;
    std::array<ItemStanding, CONTACT_ITEM_COUNT> items;

    const ItemStanding& operator[](ContactItem item) const { return items[indexOf(item)]; }
    ItemStanding& operator[](ContactItem item) { return items[indexOf(item)]; }
    // Both calls, a report and a roger confirmed.
    bool complete() const;
};

// A period's copy taken in: what it heard is copied; with autoConfirm, what the copies have
// heard often enough is confirmed. A report or roger the operator confirmed stays as confirmed.
void takeHeard(ContactStanding& standing, const HeardItems& heard, bool autoConfirm);
// A received text the operator typed: the parts it holds whole are confirmed.
void takeTyped(ContactStanding& standing, const std::string& text);
// The operator's key for a part: confirms it (a report only when one was copied), or takes a
// confirmation back. False when there is nothing to confirm.
bool toggleConfirmed(ContactStanding& standing, ContactItem item);
// Confirms every part the decoder copied; false when there was none.
bool confirmCopied(ContactStanding& standing);

// The state row: "EF2GH+ AB1CD+ 26? R- 73-", + confirmed, ? copied, - not yet, and "COMPLETE"
// once the contact is.
std::string standingRow(const ContactStanding& standing);

// The messages of the procedure, in their order.
enum class MessageStep { CALLS, CALLS_REPORT, ROGER_REPORT, ROGERS, SEVENTY_THREE };
// The step the standing calls for: calls until both calls are heard, then the report, R +
// report once the partner's report is heard too, RRR after its R + report, 73 after its RRR or
// 73. With confirmedOnly (auto-sequence) only what is confirmed counts as heard, so the
// procedure waits, repeating its message, until the copies agree.
MessageStep proposedStep(const ContactStanding& standing, bool confirmedOnly);
// The label of a step on the message row: "CALLS", "CALLS+RPRT", "R+RPRT", "RRRR", "73".
const char* stepLabel(MessageStep step);
// The function key whose message the step is.
int stepKey(MessageStep step);

}  // namespace trelvik
