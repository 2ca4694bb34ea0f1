// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pieces of a decoded ping worth showing highlighted: the partner's call, the own call and the
// message forms of a contact (reports, R before a report, the final rogers, 73). A ping often
// carries only part of a call, so three or more characters of a call in a row count too.

#include <cstddef>
#include <string_view>
#include <vector>

namespace trelvik {

enum class FragmentKind { PARTNER_CALL, OWN_CALL, REPORT, ROGER, ROGERS, SEVENTY_THREE };

struct Fragment {
    std::size_t start = 0;  // index into the text
    std::size_t length = 0;
    FragmentKind kind = FragmentKind::PARTNER_CALL;
};

// The fragments of text, in order and not overlapping. A call wins over a message form where
// both could be read (a call's digit next to a report). Calls are compared in upper case;
// empty calls ("", "NOCALL", "nobody") match nothing.
std::vector<Fragment> findFragments(std::string_view text, std::string_view partnerCall,
                                    std::string_view ownCall);

}  // namespace trelvik
