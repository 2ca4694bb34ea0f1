// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Slowed playback through an SDL sound output of its own (the default output, where the system
// mixes it with the audio keying line's stream). A build without SDL2 has a stand-in.

#include <memory>
#include <string>

#include "platform/sound/audio_playback.h"

namespace trelvik {

std::unique_ptr<AudioPlayback> openSdlPlayback(std::string& problem);

}  // namespace trelvik
