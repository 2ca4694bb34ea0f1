// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/call_suffix.h"

namespace trelvik {

// Collects characters backwards from the end until a digit stops it, so G4ABCD gathers D, C, B, A
// and returns at the 4.
std::string callSuffixOf(const std::string& call) {
    if (call.empty()) return {};
    const int length = static_cast<int>(call.size());
    std::string suffix(1, call.back());
    for (int fromEnd = 2; fromEnd <= 5; ++fromEnd) {
        const int position = length - fromEnd;
        // Short calls reread their first character; the fallback ignores those repeats in suffix.
        const char c = call[static_cast<std::size_t>(position < 0 ? 0 : position)];
        if (c >= '0' && c <= '9') return suffix;
        suffix.insert(suffix.begin(), c);
    }
    return length <= 3 ? call : call.substr(static_cast<std::size_t>(length - 3));
}

}  // namespace trelvik
