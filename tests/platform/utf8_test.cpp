// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/display/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/display/render.h"

namespace trelvik {
namespace {

// The position is both input and output: it must end on the first byte not consumed. A broken
// sequence gives U+FFFD yet still moves on by at least one byte, so a reading loop cannot stick.
TEST(Utf8, DecodesEachLengthAndStopsAtABrokenSequence) {
    struct Case {
        std::string_view text;
        char32_t character;
        std::size_t next;
    };
    for (const Case c :
         {Case{"A", U'A', 1}, Case{"\xC2\xB0x", U'\u00B0', 2}, Case{"\xE2\x96\x80", U'\u2580', 3},
          Case{"\xF0\x9F\x93\xA1", U'\U0001F4E1', 4},
          Case{"\xE2\x96", U'\uFFFD', 2},      // cut off at the end
          Case{"\xE2\xFF\x80", U'\uFFFD', 1},  // the 0xFF is left for the reader
          Case{"\x80", U'\uFFFD', 1}}) {
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(c.text, pos), c.character) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
}

TEST(Utf8, EveryCodePage437ByteRoundTrips) {
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and never end the
    // loop. Byte 0 is not tested.
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Decoding advances the position, so each byte needs a fresh one.
        std::size_t pos = 0;
        EXPECT_EQ(cp437ToUnicode(byte), decodeUtf8(cp437ToUtf8(byte), pos)) << b;
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(byte)), std::string(1, static_cast<char>(byte))) << b;
    }
}

}  // namespace
}  // namespace trelvik
