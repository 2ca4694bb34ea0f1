// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_audio_input.h"

namespace trelvik {

// Fails each request the same way: the reason goes into problem and the result is null, whatever
// the device name.
std::unique_ptr<AudioInput> openSdlAudioInput(const std::string&, std::string& problem) {
    problem = "this build has no sound input (install libsdl2-dev and rebuild)";
    return nullptr;
}

}  // namespace trelvik
