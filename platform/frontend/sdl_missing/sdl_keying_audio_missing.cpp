// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_keying_audio.h"

namespace trelvik {

// Gives null and puts the reason in problem; the keying line is left untouched.
std::unique_ptr<AudioOutput> openSdlKeyingAudio(AudioKeyingLine&, std::string& problem) {
    problem = "this build has no sound output (install libsdl2-dev and rebuild)";
    return nullptr;
}

}  // namespace trelvik
