// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The ping list window of the receive period: which ping is chosen, which part of the list is
// shown and how playback is set.

#include <cstdint>
#include <string>
#include <vector>

namespace trelvik {

// What slowed playback plays.
enum class PlaybackTarget { PING, PERIOD };

// How it is played: as a slowed tape (the pitch falls by N), as a slowed tape with the tone at
// the replay pitch, or re-keyed from the decoded text at the replay pitch.
enum class PlaybackForm { TAPE, PITCH_KEPT, REKEYED };

struct PingWindow {
    bool open = false;
    int chosen = -1;     // index into the period's pings; -1 none
    int firstShown = 0;  // the list's first line
    int slowdown = 0;    // 2..64; 0 until the window first opens (then the default)
    PlaybackTarget target = PlaybackTarget::PING;
    // The pitches the operator steps through: the candidates of the last look that chose its
    // own pitch, the one it chose first.
    std::vector<double> pitches;
};

// The window's key: a letter the operating screen leaves free.
inline constexpr const char* PING_WINDOW_KEY = "R";
// The window's key that steps the pitch listened on to the next candidate.
inline constexpr const char* PITCH_KEY = "F";
// The key that takes the contact assistant's proposed message.
inline constexpr const char* PROPOSAL_KEY = "N";

// "HH:MM:SS" of a UT moment.
std::string utTimeOf(std::int64_t utcMicros);

}  // namespace trelvik
