// SPDX-License-Identifier: GPL-3.0-or-later

#include "receive/fragments.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <string>

namespace trelvik {

namespace {

// The shortest piece of a call that is worth a highlight (whole calls shorter than this too).
constexpr std::size_t SHORTEST_CALL_PIECE = 3;

bool usableCall(const std::string& call) {
    return !call.empty() && call != "NOCALL" && call != "NOBODY";
}

// The longest piece of call that text has at position i (0 when below the shortest piece).
std::size_t callPieceAt(const std::string& text, std::size_t i, const std::string& call) {
    std::size_t best = 0;
    for (std::size_t j = 0; j < call.size(); ++j) {
        std::size_t n = 0;
        while (i + n < text.size() && j + n < call.size() && text[i + n] == call[j + n]) ++n;
        best = std::max(best, n);
    }
    return best >= std::min(SHORTEST_CALL_PIECE, call.size()) ? best : 0;
}

// A report: two digits, the first 1-5 and the second 1-9 (signal and strength of an MS
// report), or "S" and one digit; R in front makes it a roger with report.
bool reportAt(const std::string& text, std::size_t i, std::size_t& length) {
    if (i + 1 < text.size() && text[i] >= '1' && text[i] <= '5' && text[i + 1] >= '1' &&
        text[i + 1] <= '9') {
        length = 2;
        return true;
    }
    if (i + 1 < text.size() && text[i] == 'S' && isAsciiDigit(text[i + 1])) {
        length = 2;
        return true;
    }
    return false;
}

}  // namespace

std::vector<Fragment> findFragments(std::string_view textIn, std::string_view partnerCall,
                                    std::string_view ownCall) {
    const std::string text = asciiUpperCase(textIn);
    const std::string partner = asciiUpperCase(partnerCall);
    const std::string own = asciiUpperCase(ownCall);
    std::vector<Fragment> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The longer call piece wins; the partner's on a tie.
        const std::size_t p = usableCall(partner) ? callPieceAt(text, i, partner) : 0;
        const std::size_t o = usableCall(own) ? callPieceAt(text, i, own) : 0;
        if (p > 0 || o > 0) {
            const bool isPartner = p >= o;
            out.push_back({i, isPartner ? p : o,
                           isPartner ? FragmentKind::PARTNER_CALL : FragmentKind::OWN_CALL});
            i += isPartner ? p : o;
            continue;
        }
        std::size_t length = 0;
        if (text.compare(i, 2, "73") == 0) {
            out.push_back({i, 2, FragmentKind::SEVENTY_THREE});
            i += 2;
            continue;
        }
        if (text[i] == 'R') {
            std::size_t n = 0;
            while (i + n < text.size() && text[i + n] == 'R') ++n;
            if (n >= 3) {
                out.push_back({i, n, FragmentKind::ROGERS});
                i += n;
                continue;
            }
            if (reportAt(text, i + n, length)) {
                out.push_back({i, n + length, FragmentKind::ROGER});
                i += n + length;
                continue;
            }
        }
        if (reportAt(text, i, length)) {
            out.push_back({i, length, FragmentKind::REPORT});
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace trelvik
