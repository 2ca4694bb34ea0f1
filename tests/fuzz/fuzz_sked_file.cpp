// SPDX-License-Identifier: GPL-3.0-or-later
// The sked file "MS-SKEDS.TXT": the item-by-item reader, the failure line shown to the
// operator, the date keys of each sked, and the file written back from the list.

#include <cstdint>

#include "fuzz_support.h"
#include "skeds/sked_file.h"

using namespace trelvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    SkedList list;
    const SkedLoadReport report = parseSkedFile(text, list);
    describeSkedLoadFailure(report);
    fuzz::require(list.count() <= SKED_CAPACITY, "more skeds than the list holds");
    if (report.result == SkedLoadResult::LOADED) {
        for (const SkedRecord& sked : list.skeds) skedKey(sked.dateTime);
        // Saving and loading again must give the same file.
        const std::string written = skedFileText(list);
        fuzz::require(!written.starts_with(fuzz::BYTE_ORDER_MARK), "a byte-order mark written");
        SkedList again;
        fuzz::require(parseSkedFile(written, again).result == SkedLoadResult::LOADED,
                      "saved sked file does not load");
        fuzz::require(skedFileText(again) == written, "saved sked file loads differently");
    }

    const auto& folder = fuzz::scratchFolder();
    folder.clear();
    folder.write("MS-SKEDS.TXT", text);
    SkedList loaded;
    loadSkedFile(loaded, folder.path());

    // A byte-order mark in front (as Windows editors save) is not part of the first sked.
    if (text.starts_with(fuzz::BYTE_ORDER_MARK)) return 0;  // one mark is taken off, not two
    folder.write("MS-SKEDS.TXT", std::string(fuzz::BYTE_ORDER_MARK) + std::string(text));
    SkedList marked;
    const SkedLoadReport markedReport = loadSkedFile(marked, folder.path());
    fuzz::require(markedReport.result == report.result, "a byte-order mark changes the load");
    if (report.result == SkedLoadResult::LOADED) {
        fuzz::require(skedFileText(marked) == skedFileText(list),
                      "a byte-order mark changes the skeds");
    }
    return 0;
}
