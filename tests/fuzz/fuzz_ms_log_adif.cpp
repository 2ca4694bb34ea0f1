// SPDX-License-Identifier: GPL-3.0-or-later
// ms-log.txt to ADIF records (trelvik-adif): any text gives records whose fields are ADIF
// strings with lengths that match, one <EOR> each.

#include <cstdint>

#include "fuzz_support.h"
#include "logbook/adif_from_ms_log.h"

using namespace trelvik;

// Turns any text into ADIF records and walks each written record field by field, trusting only the
// length in each tag, until at stands on <EOR>. With "<CALL:4>AB1C " the colon is at 5 and the
// bracket at 7, so the value starts at 8, the space is at 12 and the next tag at 13.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    for (const AdifRecord& record : recordsFromMsLog(text)) {
        const std::string written = adifRecordText(record);
        std::size_t at = 0;
        while (written.compare(at, 5, "<EOR>") != 0) {
            fuzz::require(written[at] == '<', "a field does not start with <");
            const std::size_t colon = written.find(':', at);
            const std::size_t close = written.find('>', at);
            fuzz::require(colon != std::string::npos && close != std::string::npos && colon < close,
                          "a tag without its length");
            const std::size_t length = std::stoul(written.substr(colon + 1, close - colon - 1));
            const std::string value = written.substr(close + 1, length);
            // substr stops at the end of the text, so a length that runs past it shows as a
            // shorter value; this also keeps at inside the string below.
            fuzz::require(value.size() == length && isAdifString(value),
                          "a value that is not an ADIF string of its length");
            at = close + 1 + length;
            fuzz::require(written[at] == ' ', "a value longer than its length");
            ++at;
        }
        fuzz::require(written.substr(at) == "<EOR>\r\n", "a record not ended by <EOR>");
    }
    return 0;
}
