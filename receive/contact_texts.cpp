// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/contact_texts.h"

#include "platform/text/ascii.h"

namespace trelvik {

// Builds the list of texts to look for from the two calls in capitals: the calls themselves,
// doubled reports, S-reports after each call, then the closing forms and the CQ.
std::vector<std::string> contactTexts(const std::string& ownCall, const std::string& partnerCall) {
    const std::string own = asciiUpperCase(ownCall);
    const std::string partner = asciiUpperCase(partnerCall);
    std::vector<std::string> calls;
    for (const std::string& call : {own, partner}) {
        // A call with a blank inside is dropped like an empty one, so no S-report is built on it.
        if (!call.empty() && call.find(' ') == std::string::npos) calls.push_back(call);
    }
    std::vector<std::string> texts = calls;
    // The partner's roger doubles when its call ends in R.
    const std::string roger = !partner.empty() && partner.back() == 'R' ? "RR" : "R";
    for (char burst = '1'; burst <= '5'; ++burst) {
        for (char strength = '6'; strength <= '9'; ++strength) {
            const std::string report{burst, strength};
            texts.push_back(report + report);
            // Burst 2, strength 6 gives "2626" and "R26R26", or "RR26RR26" for a partner's call
            // ending in R.
            texts.push_back(roger + report + roger + report);
        }
    }
    for (const std::string& call : calls) {
        for (char s = '1'; s <= '9'; ++s) {
            // The digit is a char, so it is appended as it stands.
            texts.push_back(call + " S" + s);
            texts.push_back(call + " RS" + s);
        }
    }
    for (const char* text : {"RRRR", "RRRR73RRRR", "R73"}) texts.emplace_back(text);
    if (calls.size() == 2 || (!partner.empty() && calls.back() == partner)) {
        texts.push_back("CQ " + partner);
    }
    return texts;
}

}  // namespace trelvik
