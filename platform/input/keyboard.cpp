// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/input/keyboard.h"
#include "platform/text/ascii.h"

#include <algorithm>
#include <utility>

namespace trelvik {

namespace {

// First scan codes of the function keys and the cursor keys traps 11..14 stand for.
constexpr std::uint8_t SCAN_F1 = 59;
constexpr std::uint8_t SCAN_UP = 72;
constexpr std::uint8_t SCAN_LEFT = 75;
constexpr std::uint8_t SCAN_RIGHT = 77;
constexpr std::uint8_t SCAN_DOWN = 80;

// Slot 0 is never a trap, because trapFor() returns 0 for a key that has none.
bool validTrap(int number) {
    return number >= 1 && number <= Keyboard::TRAP_COUNT;
}

bool extended(const KeyEvent& event) {
    return event.code.size() == 2 && event.code[0] == '\0';
}

}  // namespace

void Keyboard::push(KeyEvent event) {
    queue_.push_back(std::move(event));
}

std::deque<KeyEvent>::const_iterator Keyboard::firstReadable() const {
    // Keys that belong to a trap that is on or stopped are the trap's, not the reader's.
    return std::find_if(queue_.begin(), queue_.end(), [this](const KeyEvent& event) {
        // With trap 1 stopped and F1, A in the queue, the reader gets A while F1 stays queued.
        const int trap = trapFor(event);
        return trap == 0 || traps_[trap].state == TrapState::OFF;
    });
}

std::string Keyboard::readKey() {
    const auto it = firstReadable();
    if (it == queue_.end()) return {};
    std::string code = it->code;
    queue_.erase(it);
    // One use only: the first key read after the flag is set clears it, and is swallowed if it is
    // Enter. An empty queue returns earlier and leaves the flag set.
    if (dropEnter_) {
        dropEnter_ = false;
        if (code == "\r") return {};
    }
    return code;
}

std::string Keyboard::peekKey() const {
    const auto it = firstReadable();
    return it == queue_.end() ? std::string() : it->code;
}

void Keyboard::flush() {
    // Only the type-ahead goes; a pressed trapped key is an event its trap still holds.
    std::erase_if(queue_, [this](const KeyEvent& event) {
        const int trap = trapFor(event);
        return trap == 0 || traps_[trap].state == TrapState::OFF;
    });
}

void Keyboard::defineKeyTrap(int number, std::uint8_t flags, std::uint8_t scanCode) {
    if (!validTrap(number)) return;
    // Handler and state stay as they were, so a trap that is on remains on with its new key.
    // trapFor() consults these definitions only from number 15 up.
    traps_[number].defined = true;
    traps_[number].flags = flags;
    traps_[number].scanCode = scanCode;
}

void Keyboard::onKeyTrap(int number, std::function<void()> handler) {
    if (validTrap(number)) traps_[number].handler = std::move(handler);
}

void Keyboard::keyTrapOn(int number) {
    // Keys that queued up while the trap was stopped are still there and run at the next
    // dispatchTraps().
    if (validTrap(number)) traps_[number].state = TrapState::ON;
}

void Keyboard::keyTrapStop(int number) {
    // The trap's keys now wait in the queue: readKey() skips them and dispatchTraps() does not run
    // them.
    if (validTrap(number)) traps_[number].state = TrapState::STOPPED;
}

void Keyboard::keyTrapOff(int number) {
    // Keys of this trap still in the queue become ordinary input for readKey(), and flush() drops
    // them.
    if (validTrap(number)) traps_[number].state = TrapState::OFF;
}

TrapState Keyboard::trapState(int number) const {
    return validTrap(number) ? traps_[number].state : TrapState::OFF;
}

int Keyboard::trapFor(const KeyEvent& event) const {
    // A key with scan code 72 but a one-character code is not cursor up, so the code's form is
    // checked first.
    if (extended(event)) {
        const std::uint8_t scan = event.scanCode;
        // Function keys are traps 1 to 10: F2, scan code 60, gives 60 - 59 + 1 = 2. The flags play
        // no part here or for the cursor keys.
        if (scan >= SCAN_F1 && scan < SCAN_F1 + 10) return scan - SCAN_F1 + 1;
        if (scan == SCAN_UP) return 11;
        if (scan == SCAN_LEFT) return 12;
        if (scan == SCAN_RIGHT) return 13;
        if (scan == SCAN_DOWN) return 14;
    }
    for (int number = 15; number <= TRAP_COUNT; ++number) {
        const Trap& trap = traps_[number];
        // Flags must match exactly, so a definition without the Caps Lock flag misses the key
        // while Caps Lock is on. If two traps share a key, the lower number wins.
        if (trap.defined && trap.flags == event.flags && trap.scanCode == event.scanCode) {
            return number;
        }
    }
    return 0;
}

namespace {

// Marks a handler as running for as long as it runs, also when it throws.
struct HandlerRunning {
    explicit HandlerRunning(bool& flag) : flag_(flag) { flag_ = true; }
    ~HandlerRunning() { flag_ = false; }
    HandlerRunning(const HandlerRunning&) = delete;
    HandlerRunning& operator=(const HandlerRunning&) = delete;

  private:
    bool& flag_;
};

}  // namespace

void Keyboard::dispatchTraps() {
    if (dispatching_) return;  // a handler's own steps do not re-enter it
    const HandlerRunning running(dispatching_);
    for (;;) {
        // The search starts from the front each round, since a handler may have pushed or read
        // keys or switched traps, and old iterators would no longer hold.
        auto it = std::find_if(queue_.begin(), queue_.end(), [this](const KeyEvent& event) {
            const int trap = trapFor(event);
            return trap != 0 && traps_[trap].state == TrapState::ON;
        });
        if (it == queue_.end()) return;
        const int trap = trapFor(*it);
        // Removed before the handler runs, so the key cannot be served twice even if the handler
        // throws. Without a handler the key is simply dropped.
        queue_.erase(it);
        if (traps_[trap].handler) {
            // Copied: the handler may redefine its own trap.
            std::function<void()> handler = traps_[trap].handler;
            handler();
        }
    }
}

bool Keyboard::serveTrapOf(const KeyEvent& event) {
    const int trap = trapFor(event);
    // The trap's state is not looked at: a stopped or switched-off trap is served too. False means
    // that no handler ran and the event is still the caller's to deal with.
    if (trap == 0 || !traps_[trap].handler || dispatching_) return false;
    const HandlerRunning running(dispatching_);
    // The event is handed in by the caller, so the queue is left alone; the handler is copied in
    // case it replaces itself.
    std::function<void()> handler = traps_[trap].handler;
    handler();
    return true;
}

namespace {

struct NamedKey {
    const char* name;
    char character;  // 0 for an extended key
    std::uint8_t scanCode;
};

// Names are in lower case because keyEventForName() lowers the wanted name before comparing.
constexpr NamedKey NAMED_KEYS[] = {
    {"enter", 13, 28},   {"esc", 27, 1}, {"tab", 9, 15},  {"backspace", 8, 14}, {"space", ' ', 57},
    {"shifttab", 0, 15}, {"up", 0, 72},  {"down", 0, 80}, {"left", 0, 75},      {"right", 0, 77},
    {"home", 0, 71},     {"end", 0, 79}, {"pgup", 0, 73}, {"pgdn", 0, 81},      {"insert", 0, 82},
    {"delete", 0, 83},   {"f1", 0, 59},  {"f2", 0, 60},   {"f3", 0, 61},        {"f4", 0, 62},
    {"f5", 0, 63},       {"f6", 0, 64},  {"f7", 0, 65},   {"f8", 0, 66},        {"f9", 0, 67},
    {"f10", 0, 68},
};

// Scan codes of the US layout, shifted characters on the same key.
std::uint8_t scanCodeOf(unsigned char c) {
    // Each string must be as long as its partner in SHIFTED, because the loop looks for the end in
    // ROWS only.
    static constexpr const char* ROWS[] = {
        "1234567890-=",  // 2..13
        "qwertyuiop[]",  // 16..27
        "asdfghjkl;'`",  // 30..41
        "zxcvbnm,./",    // 44..53
    };
    static constexpr const char* SHIFTED[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                              "ZXCVBNM<>?"};
    static constexpr std::uint8_t FIRST[] = {2, 16, 30, 44};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; ROWS[row][i] != '\0'; ++i) {
            if (ROWS[row][i] == c || SHIFTED[row][i] == c) {
                // For 'D', row 2 and position 2 give 30 + 2 = 32, the same as for 'd'.
                return static_cast<std::uint8_t>(FIRST[row] + i);
            }
        }
    }
    if (c == '\\' || c == '|') return 43;
    if (c == ' ') return 57;
    if (c == 13) return 28;
    if (c == 27) return 1;
    if (c == 9) return 15;
    if (c == 8) return 14;
    // No key of this layout has the character; keyEventForName() still makes an event of it, with
    // scan code 0.
    return 0;
}

}  // namespace

bool keyEventForName(const std::string& name, bool capsLock, bool numLock, KeyEvent& event) {
    if (name.empty()) return false;
    KeyEvent made;
    const std::string key = asciiLowerCase(name);
    bool found = false;
    // Tested first and taken from name, not from the lowered key, so that "A" stays a capital.
    if (name.size() == 1) {
        made.code = name;
        made.scanCode = scanCodeOf(static_cast<unsigned char>(name[0]));
        found = true;
    } else if ((key.rfind("ctrl+", 0) == 0 || key.rfind("alt+", 0) == 0) &&
               key.size() == key.find('+') + 2 && isAsciiLetter(key.back())) {
        const char letter = key.back();
        made.scanCode = scanCodeOf(static_cast<unsigned char>(letter));
        if (key[0] == 'c') {
            // Ctrl+T gives 20, as 't' is the twentieth letter; the letter is already in lower case
            // here.
            made.code = std::string(1, static_cast<char>(letter - 'a' + 1));
            made.flags = KEY_FLAG_CTRL;
        } else {
            // Alt has no character, so the code is the extended form: Alt+X gives "\0" followed by
            // 45.
            made.code = std::string(1, '\0') + static_cast<char>(made.scanCode);
            made.flags = KEY_FLAG_ALT;
        }
        found = true;
    } else {
        for (const NamedKey& named : NAMED_KEYS) {
            if (key == named.name) {
                made.scanCode = named.scanCode;
                made.code = named.character != 0
                                ? std::string(1, named.character)
                                : std::string(1, '\0') + static_cast<char>(named.scanCode);
                found = true;
                break;
            }
        }
    }
    if (!found) return false;
    // The lock states only add flags; the code is not changed, so "a" with Caps Lock still types
    // "a".
    if (capsLock) made.flags |= KEY_FLAG_CAPS_LOCK;
    if (numLock) made.flags |= KEY_FLAG_NUM_LOCK;
    // The caller's event is written only on success; after false it is as it was.
    event = std::move(made);
    return true;
}

}  // namespace trelvik
