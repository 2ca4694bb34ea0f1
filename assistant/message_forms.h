// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the partner can be sending: the messages of a meteor-scatter contact as the partner keys
// them, with its call and the own call in place and a wildcard where a report stands. A period's
// pings are fragments of one of these, repeated for the whole period.

#include <string>
#include <vector>

namespace trelvik {

// What a character of a form stands for.
enum class FormPart : char { TEXT, PARTNER_CALL, OWN_CALL, REPORT, ROGER, ROGERS, SEVENTY_THREE };

// The character of a form where a report's digit stands.
inline constexpr char REPORT_DIGIT = '#';

struct MessageForm {
    std::string name;             // "calls", "report", "roger report", "rogers", "73", "cq"
    std::string text;             // as keyed, REPORT_DIGIT for a report's digits
    std::vector<FormPart> parts;  // one per character of text
};

// Whether a call can stand in a form ("", NOCALL and nobody cannot).
bool usableCall(const std::string& call);

// The partner's messages to the own station: calls, calls + report (two and three times), R +
// report, the final rogers, 73 and a CQ, in the European and the US forms. Empty unless the
// partner's call is usable.
std::vector<MessageForm> partnerForms(const std::string& partnerCall, const std::string& ownCall);

}  // namespace trelvik
