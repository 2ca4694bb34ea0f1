// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The receiver's audio from a sound card input through SDL capture. A build without SDL2 has a
// stand-in that says so.

#include <memory>
#include <string>

#include "platform/audio/audio_input.h"

namespace trelvik {

// Opens the capture device called deviceName ("" the default input) at its own rate, kept
// within 8000 to 48000 Hz, mono; null with the reason in problem.
std::unique_ptr<AudioInput> openSdlAudioInput(const std::string& deviceName, std::string& problem);

}  // namespace trelvik
