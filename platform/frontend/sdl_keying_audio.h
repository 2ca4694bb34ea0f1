// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sound output of the audio keying line: a sound device of its own (the default output),
// opened through SDL. A build without SDL2 has a stand-in that says so.

#include <memory>
#include <string>

#include "platform/keying/audio_keying_line.h"

namespace trelvik {

std::unique_ptr<AudioOutput> openSdlKeyingAudio(AudioKeyingLine& line, std::string& problem);

}  // namespace trelvik
