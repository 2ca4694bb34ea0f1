// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive/fragments.h"

namespace trelvik {
namespace {

// Each fragment as "kind:text", in order.
std::string shown(const std::string& text, const char* partner, const char* own) {
    static const char* const NAMES[] = {"P", "O", "RPT", "R", "RRR", "73"};
    std::string out;
    for (const Fragment& f : findFragments(text, partner, own)) {
        if (!out.empty()) out += ' ';
        out += NAMES[static_cast<int>(f.kind)];
        out += ':' + text.substr(f.start, f.length);
    }
    return out;
}

TEST(Fragments, CallsReportsRogersAnd73) {
    struct Case {
        const char* text;
        const char* partner;
        const char* own;
        const char* expected;
    };
    const Case cases[] = {
        {"EF2GH AB1CD 262626", "EF2GH", "AB1CD", "P:EF2GH O:AB1CD RPT:26 RPT:26 RPT:26"},
        // Pieces of calls: three characters or more.
        {"F2GH A", "EF2GH", "AB1CD", "P:F2GH"},
        {"GH AB1", "EF2GH", "AB1CD", "O:AB1"},
        {"EF2GHAB1CD", "EF2GH", "AB1CD", "P:EF2GH O:AB1CD"},
        {"R26R26", "EF2GH", "AB1CD", "R:R26 R:R26"},
        {"RR26", "EF2GH", "AB1CR", "R:RR26"},
        {"RRRRRRRRCD", "EF2GH", "AB1CD", "RRR:RRRRRRRR"},
        {"AB1CD RRRR73RRRR", "EF2GH", "AB1CD", "O:AB1CD RRR:RRRR 73:73 RRR:RRRR"},
        {"EF2GH S5 AB1CD RS5", "EF2GH", "AB1CD", "P:EF2GH RPT:S5 O:AB1CD R:RS5"},
        // Lower case is read as upper case; unusable calls match nothing.
        {"ef2gh 27", "EF2GH", "nobody", "P:ef2gh RPT:27"},
        {"NOCALL 27", "NOCALL", "", "RPT:27"},
        {"E T I*", "EF2GH", "AB1CD", ""},
        {"", "EF2GH", "AB1CD", ""},
        // A call's digit beside a report goes with the call.
        {"EF226", "EF2GH", "AB1CD", "P:EF2 RPT:26"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.text, c.partner, c.own), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace trelvik
