#include "keyer/morse_table.h"

namespace trelvik {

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
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= '0' && character <= '9') return 26 + (character - '0');
    return MORSE_NONE;
}

}  // namespace trelvik
