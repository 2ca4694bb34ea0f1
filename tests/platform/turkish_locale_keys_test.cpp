// SPDX-License-Identifier: GPL-3.0-or-later
// Keys under a Turkish locale, where the C library maps "I" to a lower case that is no ASCII
// letter: the terminal's Alt forms and the named keys of scripts and front ends stay the
// PC's keys.
#if __has_include(<ncurses.h>)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/tty/terminal_key_map.h"
#include "platform/input/keyboard.h"
#include "testing/turkish_locale.h"

namespace trelvik {
namespace {

std::string ext(int scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

TEST(TurkishLocaleKeys, AltAndCtrlOfILetterKeysAndNamedKeys) {
    const test::TurkishLocale locale;
    if (!locale.active()) GTEST_SKIP() << locale.problem();

    struct TerminalCase {
        const char* what;
        std::vector<int> codes;
        std::string code;
        int scanCode;
    };
    const TerminalCase terminal[] = {
        {"Esc i", {27, 'i'}, ext(23), 23},
        {"Esc I (with shift)", {27, 'I'}, ext(23), 23},
        {"meta I", {'I' | 0x80}, ext(23), 23},
        {"Esc K", {27, 'K'}, ext(37), 37},
    };
    for (const TerminalCase& c : terminal) {
        SCOPED_TRACE(c.what);
        const std::vector<KeyEvent> events = keyEventsForTerminalInput(c.codes);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, c.code);
        EXPECT_EQ(events[0].scanCode, c.scanCode);
    }

    struct NameCase {
        const char* name;
        std::string code;
        int scanCode;
    };
    const NameCase names[] = {
        {"Alt+I", ext(23), 23},  {"Ctrl+I", "\t", 23},      {"INSERT", ext(82), 82},
        {"Insert", ext(82), 82}, {"SHIFTTAB", ext(15), 15}, {"i", "i", 23},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        KeyEvent event;
        ASSERT_TRUE(keyEventForName(c.name, false, true, event));
        EXPECT_EQ(event.code, c.code);
        EXPECT_EQ(event.scanCode, c.scanCode);
    }
}

}  // namespace
}  // namespace trelvik

#endif
