// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/keying_problem.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvik {
namespace {

// Fits a keying fault into a row of 79 characters by choice of wording. The third reason has 63
// characters: with the KEYING LINE prefix and its ending it would need 88, so the NOT KEYED form
// with 74 is expected.
TEST(KeyingProblemText, TheWholeReasonWithinTheRow) {
    // At 93 characters this reason is too long even without a prefix, so part of its middle has to
    // give way.
    const std::string longPath =
        "cannot open /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0: "
        "Permission denied";
    const struct {
        std::string problem;
        std::string shown;  // empty: only the checks below
    } cases[] = {
        {"/dev/ttyUSB0: No such device",
         "KEYING LINE: /dev/ttyUSB0: No such device - going on unkeyed"},
        {"cannot open /nonexistent: No such file or directory",
         "KEYING LINE: cannot open /nonexistent: No such file or directory - not keyed"},
        {"cannot open /dev/serial/by-id/usb-FTDI-port0: Permission denied",
         "NOT KEYED: cannot open /dev/serial/by-id/usb-FTDI-port0: Permission denied"},
        {longPath, ""},
    };
    for (const auto& c : cases) {
        const std::string text = keyingProblemText(c.problem, 79);
        EXPECT_LE(text.size(), 79u) << c.problem;
        if (!c.shown.empty()) {
            EXPECT_EQ(text, c.shown);
        }
        // The start of the reason and its end (why) are always there.
        EXPECT_NE(text.find(c.problem.substr(0, 12)), std::string::npos) << text;
        // 17 is the length of "Permission denied", so the cause must survive whole.
        EXPECT_NE(text.find(c.problem.substr(c.problem.size() - 17)), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace trelvik
