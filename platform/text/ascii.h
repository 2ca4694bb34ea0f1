// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Letters and digits of calls, locators, keys and file names, by ASCII alone: the C library's
// classes and case mapping follow the locale (in a Turkish one "i" has no single-byte upper
// case), and the program's texts are the same whatever the locale.

#include <string>
#include <string_view>

namespace trelvik {

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool isAsciiLetter(char c) {
    return isAsciiUpper(c) || isAsciiLower(c);
}
constexpr bool isAsciiLetterOrDigit(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}

constexpr char asciiUpper(char c) {
    return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char asciiLower(char c) {
    return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII letters in upper (lower) case; every other byte as it was.
inline std::string asciiUpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}
inline std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

}  // namespace trelvik
