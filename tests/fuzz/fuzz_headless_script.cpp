// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front end's script language.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/frontend/headless.h"

using namespace trelvik;

// Feeds any text to the script parser and holds it to one promise: a refused script gives an error
// that begins with "script line ".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    std::vector<ScriptStep> steps;
    std::string error;
    if (!parseScript(text, steps, error)) {
        fuzz::require(error.rfind("script line ", 0) == 0, "error does not name the line");
    }
    return 0;
}
