// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/message_forms.h"

#include "platform/text/ascii.h"
#include "records/call_suffix.h"

namespace trelvik {

namespace {

// A form built piece by piece, each piece with what it stands for.
class FormBuilder {
  public:
    explicit FormBuilder(std::string name) { form_.name = std::move(name); }
    // A blank is tagged TEXT whatever part is passed. Text and parts grow together, which keeps
    // one part per character, and an empty text adds nothing.
    FormBuilder& add(const std::string& text, FormPart part) {
        for (char c : text) {
            form_.text.push_back(c);
            form_.parts.push_back(c == ' ' ? FormPart::TEXT : part);
        }
        return *this;
    }
    // Lays the copies end to end with no blank between. "R##" twice gives "R##R##", its # tagged
    // part and its R tagged rogerPart.
    FormBuilder& repeat(const std::string& text, FormPart part, int times, FormPart rogerPart) {
        for (int i = 0; i < times; ++i) {
            for (char c : text) {
                form_.text.push_back(c);
                form_.parts.push_back(c == REPORT_DIGIT ? part : rogerPart);
            }
        }
        return *this;
    }
    // Moves the form out, so a builder is spent after this call.
    MessageForm take() { return std::move(form_); }

  private:
    MessageForm form_;
};

}  // namespace

// Compared in upper case, so "nobody" is refused like "NOBODY". Only the whole word counts.
bool usableCall(const std::string& call) {
    const std::string c = asciiUpperCase(call);
    return !c.empty() && c != "NOCALL" && c != "NOBODY";
}

std::vector<MessageForm> partnerForms(const std::string& partnerCallIn,
                                      const std::string& ownCallIn) {
    const std::string partner = asciiUpperCase(partnerCallIn);
    const std::string own = asciiUpperCase(ownCallIn);
    std::vector<MessageForm> forms;
    // Must come before partner.back() below, which needs a call that isn't empty.
    if (!usableCall(partner)) return forms;
    // Without a usable own call only the rogers, 73 and CQ forms remain, as the others name both
    // stations.
    const bool withOwn = usableCall(own);
    const std::string digits(2, REPORT_DIGIT);
    // The partner's own roger doubles when its call ends in R.
    const std::string roger = partner.back() == 'R' ? "RR" : "R";
    if (withOwn) {
        // The partner is the sender, so the own call comes first: own AB1CD and partner EF2GH give
        // "AB1CD EF2GH". Each use starts a fresh builder.
        auto calls = [&](const std::string& name) {
            FormBuilder b(name);
            b.add(own, FormPart::OWN_CALL)
                .add(" ", FormPart::TEXT)
                .add(partner, FormPart::PARTNER_CALL);
            return b;
        };
        forms.push_back(calls("calls").take());
        // Both lengths share a name. When a copy agrees equally with both, combinePings takes the
        // shorter.
        for (int times : {3, 2}) {
            forms.push_back(calls("report")
                                .add(" ", FormPart::TEXT)
                                .repeat(digits, FormPart::REPORT, times, FormPart::REPORT)
                                .take());
            // Three times gives "R##R##R##" after the calls, or "RR##RR##RR##" when the partner's
            // call ends in R.
            forms.push_back(calls("roger report")
                                .add(" ", FormPart::TEXT)
                                .repeat(roger + digits, FormPart::REPORT, times, FormPart::ROGER)
                                .take());
        }
        // US S-reports: each call followed by the report.
        const std::string s = std::string("S") + REPORT_DIGIT;
        // The empty prefix turns the same steps into the plain report: "AB1CD S# EF2GH S#" against
        // "AB1CD RS# EF2GH RS#". The S is tagged REPORT along with its digit.
        for (const auto& [name, prefix] :
             {std::pair<std::string, std::string>{"report", ""}, {"roger report", "R"}}) {
            FormBuilder b(name);
            b.add(own, FormPart::OWN_CALL).add(" ", FormPart::TEXT);
            b.add(prefix, FormPart::ROGER).add(s, FormPart::REPORT).add(" ", FormPart::TEXT);
            b.add(partner, FormPart::PARTNER_CALL).add(" ", FormPart::TEXT);
            b.add(prefix, FormPart::ROGER).add(s, FormPart::REPORT).add(" ", FormPart::TEXT);
            forms.push_back(b.take());
        }
    }
    // The suffix is tagged TEXT, so hearing it here isn't marked as a piece of the partner's call.
    forms.push_back(FormBuilder("rogers")
                        .add("RRRRRRRR", FormPart::ROGERS)
                        .add(callSuffixOf(partner), FormPart::TEXT)
                        .take());
    // Reads "EF2GH RRRR73RRRR", with no blank around the 73.
    forms.push_back(FormBuilder("73")
                        .add(partner, FormPart::PARTNER_CALL)
                        .add(" ", FormPart::TEXT)
                        .add("RRRR", FormPart::ROGERS)
                        .add("73", FormPart::SEVENTY_THREE)
                        .add("RRRR", FormPart::ROGERS)
                        .take());
    forms.push_back(FormBuilder("cq")
                        .add("CQ", FormPart::TEXT)
                        .add(" ", FormPart::TEXT)
                        .add(partner, FormPart::PARTNER_CALL)
                        .take());
    // Order matters: of forms equal in score and length, combinePings keeps the earlier.
    return forms;
}

}  // namespace trelvik
