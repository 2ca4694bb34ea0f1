// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The PC keyboard: a type-ahead queue of key events and the 24 key traps.
//
// Codes follow the PC: an ordinary key is one byte; an extended key is 0 followed by its scan
// code (F1..F10 59..68, Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81,
// Insert 82, Delete 83, Shift+Tab 15, Alt+X 45).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace trelvik {

// Keyboard-flag byte bits.
inline constexpr std::uint8_t KEY_FLAG_CTRL = 4;
inline constexpr std::uint8_t KEY_FLAG_ALT = 8;
inline constexpr std::uint8_t KEY_FLAG_NUM_LOCK = 32;
inline constexpr std::uint8_t KEY_FLAG_CAPS_LOCK = 64;

struct KeyEvent {
    std::string code;           // what readKey returns: one byte, or "\0" + scan code
    std::uint8_t scanCode = 0;  // the key's scan code (also for ordinary keys)
    std::uint8_t flags = 0;     // keyboard-flag byte at the moment of the press
};

enum class TrapState { OFF, ON, STOPPED };

class Keyboard {
  public:
    static constexpr int TRAP_COUNT = 24;

    void push(KeyEvent event);  // from the front end or a script
    bool empty() const { return queue_.empty(); }
    // Returns "" when nothing waits. Trapped keys never reach it (see dispatchTraps).
    std::string readKey();
    // What readKey would return, left in the queue.
    std::string peekKey() const;
    void flush();
    // The next key readKey takes is dropped when it is Enter, and only then. A field that ends
    // by itself when full sets this, so the Enter typed after it out of habit confirms that
    // field and does nothing more.
    void dropEnterIfNextKey() { dropEnter_ = true; }

    // Traps 1..10 are F1..F10 (any flags); 15..24 match flags and scan code exactly.
    void defineKeyTrap(int number, std::uint8_t flags, std::uint8_t scanCode);
    void onKeyTrap(int number, std::function<void()> handler);
    void keyTrapOn(int number);
    void keyTrapStop(int number);
    void keyTrapOff(int number);
    TrapState trapState(int number) const;

    // Runs the handlers of queued keys whose trap is on, in queue order, removing those keys.
    // A key whose trap is stopped stays queued and is served when the trap is turned on again.
    // Handlers may throw (end of run, restart); the key is removed before the handler runs.
    void dispatchTraps();
    // Runs the handler of the trap that event's key belongs to, whatever the trap's state, as
    // if the key had been pressed with the trap on. False (nothing run) when no trap with a
    // handler matches or a handler is already running.
    bool serveTrapOf(const KeyEvent& event);

  private:
    struct Trap {
        bool defined = false;
        std::uint8_t flags = 0;
        std::uint8_t scanCode = 0;
        TrapState state = TrapState::OFF;
        std::function<void()> handler;
    };
    int trapFor(const KeyEvent& event) const;  // 0 when no trap matches
    std::deque<KeyEvent>::const_iterator firstReadable() const;
    std::deque<KeyEvent> queue_;
    std::array<Trap, TRAP_COUNT + 1> traps_{};
    bool dispatching_ = false;
    bool dropEnter_ = false;
};

// Builds the event of a named key ("F1", "Enter", "Alt+X", "Ctrl+T", "a", ...) with the lock
// flags; returns false for an unknown name. Shared by the script reader and front ends.
bool keyEventForName(const std::string& name, bool capsLock, bool numLock, KeyEvent& event);

}  // namespace trelvik
