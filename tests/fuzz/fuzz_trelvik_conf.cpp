// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik.conf: any text is either taken whole or refused with a message naming the line.

#include <cstdint>

#include "fuzz_support.h"
#include "station/trelvik_conf.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    PlatformOptions options;
    std::string error;
    if (applyStationConfig(text, "trelvik.conf", options, error)) {
        fuzz::require(!options.help && !options.version, "a file set --help or --version");
        // What was taken is taken again the same on top of itself.
        PlatformOptions again = options;
        fuzz::require(applyStationConfig(text, "trelvik.conf", again, error),
                      "a file that read once does not read twice");
    } else {
        fuzz::require(error.rfind("trelvik.conf line ", 0) == 0, "a refusal without its line");
        fuzz::require(options.frontEnd.empty() && options.rig.model == 0,
                      "a refused file changed the options");
    }
    return 0;
}
