// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Morse code table: 41 code strings of "." and "-" with the characters they stand for.

#include <array>
#include <string_view>

namespace trelvik {

struct MorseEntry {
    char character;
    std::string_view code;
};

inline constexpr int MORSE_NONE = -1;
inline constexpr int MORSE_INDEX_K = 10;   // the end-of-transmission letter
inline constexpr int MORSE_INDEX_SK = 40;  // "}", the end-of-contact sign

inline constexpr std::array<MorseEntry, 41> MORSE_TABLE = {{
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},   {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},    {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},    {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},   {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},  {'Y', "-.--"},
    {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"}, {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."}, {'8', "---.."},
    {'9', "----."},  {'.', ".-.-.-"}, {',', "--..--"}, {'/', "-..-."}, {'?', "..--.."},
    {'}', "...-.-"},
}};

// The table index keyed for a character of a text, or MORSE_NONE (skipped without a gap).
// Lower-case letters are keyed as capitals; "}" is reached only through the end command.
int morseIndexOf(char character);

}  // namespace trelvik
