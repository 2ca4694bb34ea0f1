// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/display/utf8.h"

namespace trelvik {

// Takes the sequence length from the lead byte, then adds six bits per continuation byte. pos must
// be below text.size() on entry, as the lead byte is read unchecked; each call moves it at least
// one byte, so a reading loop ends.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int more = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        value = lead & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    ++pos;
    for (; more > 0; --more, ++pos) {
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return 0xFFFD;
        // C3 A9 gives 3 shifted by six, plus 0x29: U+00E9.
        value = (value << 6) | (byte(pos) & 0x3F);
    }
    return value;
}

}  // namespace trelvik
