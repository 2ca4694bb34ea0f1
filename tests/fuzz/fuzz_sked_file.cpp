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
    return 0;
}
