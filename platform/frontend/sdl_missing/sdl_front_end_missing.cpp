// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/sdl_front_end.h"

namespace trelvik {

// Fails each call with the reason in error and null returned; makeFrontEnd then reports it or
// tries the terminal.
std::unique_ptr<FrontEnd> makeSdlFrontEnd(const PlatformOptions&, Clock&, std::string& error) {
    error = "this build has no window front end (install libsdl2-dev and rebuild)";
    return nullptr;
}

}  // namespace trelvik
