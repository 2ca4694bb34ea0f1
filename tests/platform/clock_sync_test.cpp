// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/time/clock_sync.h"

#include <gtest/gtest.h>
#include <sys/timex.h>

#include <cerrno>
#include <string>

#include "platform/time/clock.h"

namespace trelvik {
namespace {

// Builds answers of the kernel's clock query by hand, so that the decision in clockSyncFrom() and
// the text from clockCheckText() can be tested without depending on the state of the machine's
// clock. Fields not given stay zero. The last test alone asks the real kernel.
timex kernelAnswer(int status, long esterrorMicros) {
    timex values{};
    values.status = status;
    values.esterror = esterrorMicros;
    return values;
}

// The unsynchronised flag or the error state decides first, even with an estimated error of 0.
// Otherwise an error up to and including 0.5 s leaves the normal text, and a larger one is shown:
// 600000 microseconds as 0.6s, but 16 s without a decimal, so that the text keeps its 12
// characters.
TEST(ClockCheck, BannerTextFollowsTheKernelsAnswer) {
    // 241 is the plus-minus sign in the PC character set, a single byte, so it counts as one
    // character of the text.
    const std::string plusMinus(1, static_cast<char>(241));
    struct Case {
        const char* what;
        int result;
        timex values;
        bool synchronised;
        std::string text;
    };
    const Case cases[] = {
        {"synchronised", TIME_OK, kernelAnswer(STA_PLL, 1200), true, " meteor CW  "},
        {"at the limit", TIME_OK, kernelAnswer(0, 500000), true, " meteor CW  "},
        {"unsynchronised flag", TIME_OK, kernelAnswer(STA_PLL | STA_UNSYNC, 0), false,
         " NO CLK SYNC"},
        {"clock error state", TIME_ERROR, kernelAnswer(0, 0), false, " NO CLK SYNC"},
        {"error 2 s", TIME_OK, kernelAnswer(STA_PLL, 2000000), true,
         " CLOCK " + plusMinus + "2.0s"},
        {"error 0.6 s", TIME_INS, kernelAnswer(0, 600000), true, " CLOCK " + plusMinus + "0.6s"},
        {"error 16 s", TIME_OK, kernelAnswer(0, 16000000), true, " CLOCK " + plusMinus + "16 s"},
    };
    for (const Case& c : cases) {
        const ClockSyncState state = clockSyncFrom(c.result, c.values);
        EXPECT_TRUE(state.readable) << c.what;
        EXPECT_EQ(state.synchronised, c.synchronised) << c.what;
        const std::string text = clockCheckText(state);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(text.size(), 12u) << c.what << ": the banner keeps its 32 characters";
    }
}

TEST(ClockCheck, UnreadableStateIsShownAsUnknown) {
    // The kernel call reports failure as -1 with the cause in errno, so the test sets both by
    // hand.
    errno = EPERM;
    const ClockSyncState state = clockSyncFrom(-1, timex{});
    EXPECT_FALSE(state.readable);
    EXPECT_FALSE(state.problem.empty());
    EXPECT_EQ(clockCheckText(state), " CLOCK ?    ");
}

TEST(ClockCheck, SimulatedClockIsOnUtByDefinition) {
    SimulatedClock clock(1'800'000'000'000'000);
    EXPECT_EQ(clockCheckText(clock), BANNER_FREE_TEXT);
}

TEST(ClockCheck, ThisMachinesKernelAnswers) {
    const ClockSyncState state = readClockSync();
    // Whether this machine is synchronised is not known here, so only a readable answer and the
    // text's length are checked.
    EXPECT_TRUE(state.readable) << state.problem;
    EXPECT_EQ(clockCheckText(state).size(), 12u);
}

}  // namespace
}  // namespace trelvik
