// SPDX-License-Identifier: GPL-3.0-or-later
// The turtle drawing language, in each screen mode (the first byte picks it).

#include <cstdint>

#include "fuzz_support.h"
#include "platform/display/screen.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr ScreenMode modes[] = {ScreenMode::GRAPHICS_640X350, ScreenMode::GRAPHICS_640X200,
                                    ScreenMode::TEXT_80X25};
    Screen screen;
    screen.setMode(modes[data[0] % 3]);
    screen.draw(fuzz::asText(data + 1, size - 1));
    return 0;
}
