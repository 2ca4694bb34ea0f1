// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/morse_table.h"
#include "platform/text/ascii.h"

namespace trelvik {

// Turns a text character into its MORSE_TABLE index by arithmetic, not by search, so the table
// must keep letters at 0-25, digits at 26-35 ('7' gives 33) and these four signs at 36-39.
int morseIndexOf(char character) {
    switch (character) {
        case '.':
            return 36;
        case ',':
            return 37;
        case '/':
            return 38;
        case '?':
            return 39;
        default:
            break;
    }
    character = asciiUpper(character);
    if (isAsciiUpper(character)) return character - 'A';
    if (isAsciiDigit(character)) return 26 + (character - '0');
    return MORSE_NONE;
}

}  // namespace trelvik
