// SPDX-License-Identifier: GPL-3.0-or-later
// Picture-mask printing. The input is the mask on its first line, then one value per line:
// a line starting with "$" is a string (the rest of the line), any other a number as strtod
// reads it ("1e300", "-inf", "nan" included).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ui/console.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::asText(data, size);
    const std::size_t maskEnd = text.find('\n');
    const std::string_view mask = text.substr(0, maskEnd);
    std::vector<FormatValue> values;
    std::string_view rest = maskEnd == std::string_view::npos ? "" : text.substr(maskEnd + 1);
    while (!rest.empty() && values.size() < 64) {
        const std::size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
        if (!line.empty() && line[0] == '$') {
            values.emplace_back(line.substr(1));
        } else {
            values.emplace_back(std::strtod(line.c_str(), nullptr));
        }
    }
    formatUsing(mask, values);
    return 0;
}
