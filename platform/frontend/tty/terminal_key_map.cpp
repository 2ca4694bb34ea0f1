// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/tty/terminal_key_map.h"

#include <ncurses.h>

#include <string>

#include "platform/display/render.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

// Turns terminal codes into key events by building key names and handing them to keyEventForName.
// TerminalInput::take settles an Esc held from an earlier call, holds back a new one at the end of
// the burst, and passes the rest to keyEventsForTerminalInput. That function tries Alt pairs
// first, then bytes with the high bit, then plainKey, and drops codes that fit none. Only
// TerminalInput keeps state between bursts.
struct CursesNamedKey {
    int code;
    const char* name;
};

constexpr CursesNamedKey NAMED_KEYS[] = {
    {KEY_UP, "Up"},
    {KEY_DOWN, "Down"},
    {KEY_LEFT, "Left"},
    {KEY_RIGHT, "Right"},
    {KEY_HOME, "Home"},
    {KEY_END, "End"},
    {KEY_PPAGE, "PgUp"},
    {KEY_NPAGE, "PgDn"},
    {KEY_IC, "Insert"},
    {KEY_DC, "Delete"},
    {KEY_BTAB, "ShiftTab"},
    {KEY_ENTER, "Enter"},
    {KEY_BACKSPACE, "Backspace"},
    {KEY_A1, "Home"},
    {KEY_A3, "PgUp"},
    {KEY_C1, "End"},
    {KEY_C3, "PgDn"},
    {KEY_FIND, "Home"},
    {KEY_SELECT, "End"},
};

bool named(const std::string& name, KeyEvent& event) {
    return keyEventForName(name, false, true, event);
}

// A key code of its own (no prefix): function and cursor keys, control characters, ASCII.
bool plainKey(int code, KeyEvent& event) {
    // KEY_F(3) minus KEY_F0 is 3, giving "F3". F11 and above match nothing further down and give
    // no event.
    if (code >= KEY_F(1) && code <= KEY_F(10))
        return named("F" + std::to_string(code - KEY_F0), event);
    for (const CursesNamedKey& key : NAMED_KEYS) {
        if (key.code == code) return named(key.name, event);
    }
    switch (code) {
        case 13:
        case 10:
            return named("Enter", event);
        case 9:
            return named("Tab", event);
        case 8:
        case 127:
            return named("Backspace", event);
        case 27:
            return named("Esc", event);
        default:
            break;
    }
    // Code 18 becomes "Ctrl+r". Codes 8, 9, 10 and 13 never get here: the switch has made them
    // Backspace, Tab and Enter.
    if (code >= 1 && code <= 26) {
        return named("Ctrl+" + std::string(1, static_cast<char>('a' + code - 1)), event);
    }
    if (code >= 32 && code < 127) return named(std::string(1, static_cast<char>(code)), event);
    return false;
}

bool alt(int letter, KeyEvent& event) {
    // The range is checked before the cast, since a key code such as 353 would otherwise shrink to
    // 'a'.
    if (letter < 0 || letter > 127 || !isAsciiLetter(static_cast<char>(letter))) return false;
    return named("Alt+" + std::string(1, asciiLower(static_cast<char>(letter))), event);
}

bool continuation(int code) {
    return code >= 0x80 && code <= 0xBF;
}

int utf8Length(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::vector<KeyEvent> keyEventsForTerminalInput(const std::vector<int>& codes) {
    std::vector<KeyEvent> events;
    std::size_t i = 0;
    while (i < codes.size()) {
        const int code = codes[i];
        KeyEvent event;
        // Esc and 'x' give one Alt+X; Esc and '1' fail here and come out as two keys.
        if (code == 27 && i + 1 < codes.size() && alt(codes[i + 1], event)) {
            events.push_back(std::move(event));
            i += 2;
            continue;
        }
        if (code >= 0x80 && code <= 0xFF) {
            const int length = utf8Length(code);
            // A sequence cut off by the end of the burst is not whole. A lone 0xE9 therefore falls
            // to the meta form: 0xE9 & 0x7F is 'i', so Alt+I.
            bool whole = length > 0 && i + length <= codes.size();
            for (int k = 1; whole && k < length; ++k) whole = continuation(codes[i + k]);
            if (whole) {
                std::string text;
                for (int k = 0; k < length; ++k) text += static_cast<char>(codes[i + k]);
                const std::string cp437 = utf8ToCp437(text);
                if (!cp437.empty()) {
                    keyEventForName(cp437.substr(0, 1), false, true, event);
                    events.push_back(std::move(event));
                }
                // All its bytes are skipped even when the conversion gave nothing, or the tail
                // would be tried as Alt keys.
                i += length;
                continue;
            }
            // Not UTF-8: the meta form, Alt with the high bit.
            if (alt(code & 0x7F, event)) events.push_back(std::move(event));
            ++i;
            continue;
        }
        if (plainKey(code, event)) events.push_back(std::move(event));
        ++i;
    }
    return events;
}

std::vector<KeyEvent> TerminalInput::take(const std::vector<int>& codes, Clock::time_point now) {
    constexpr int ESCAPE = 27;
    std::vector<KeyEvent> events;
    auto push = [&events](const char* name) {
        KeyEvent event;
        keyEventForName(name, false, true, event);
        events.push_back(std::move(event));
    };
    std::vector<int> rest = codes;
    if (escapeHeld_) {
        // An empty burst in time matches neither branch below and leaves the Esc held, so take()
        // must be called again later to release it.
        const bool inTime = now - escapeAt_ < ESCAPE_PAIR_WINDOW;
        if (inTime && !rest.empty() && (rest.front() == 'x' || rest.front() == 'X')) {
            push("Alt+X");
            rest.erase(rest.begin());
            escapeHeld_ = false;
        } else if (!inTime || !rest.empty()) {
            push("Esc");
            escapeHeld_ = false;
        }
    }
    // An Esc at the end of a burst is never the start of a sequence or an Alt form here.
    const bool holdLast = !rest.empty() && rest.back() == ESCAPE;
    // Left in, this Esc would go out now and again at its release. Of two in one burst, the first
    // goes out at once and the second is held.
    if (holdLast) rest.pop_back();
    for (KeyEvent& event : keyEventsForTerminalInput(rest)) events.push_back(std::move(event));
    if (holdLast) {
        escapeHeld_ = true;
        escapeAt_ = now;
    }
    return events;
}

}  // namespace trelvik
