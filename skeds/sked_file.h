// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// "MS-SKEDS.TXT": one line per sked, seven comma-separated items (texts in double quotes,
// the two speeds in decimal), each line ended by CR LF; and its backup "MS-SKED.BAK".

#include <filesystem>
#include <string>
#include <string_view>

#include "skeds/sked_record.h"

namespace trelvik {

class Shell;

inline constexpr std::string_view SKED_FILE_NAME = "MS-SKEDS.TXT";
inline constexpr std::string_view SKED_BACKUP_NAME = "MS-SKED.BAK";

// Why a sked file could not be taken into the list. The list is left as it was.
enum class SkedLoadResult {
    LOADED,
    MISSING,     // no such file (or it cannot be read: reason holds why)
    UNREADABLE,  // a folder, device or pipe in its place, or far too large: reason says which
    TRUNCATED,   // the last record has fewer than seven items
    TOO_MANY,    // more than SKED_CAPACITY skeds
    BAD_NUMBER,  // a speed that does not fit a 16-bit integer
};

struct SkedLoadReport {
    SkedLoadResult result = SkedLoadResult::LOADED;
    int skedNumber = 0;  // the record at which reading failed (1-based)
    std::string reason;  // why a missing or unreadable file could not be read
};

// Items are read in sequence, not per line, as the PC reads them.
SkedLoadReport parseSkedFile(std::string_view text, SkedList& list);
// The file text of the list: exactly what saveSkedFile writes.
std::string skedFileText(const SkedList& list);

// The sked file of dir: the existing entry named like it in any case, else dir/MS-SKEDS.TXT.
std::filesystem::path skedFilePath(const std::filesystem::path& dir = ".");

SkedLoadReport loadSkedFile(SkedList& list, const std::filesystem::path& dir = ".");
// Through a temporary file and a rename; returns 0 or the classic error number.
int saveSkedFile(const SkedList& list, const std::filesystem::path& dir = ".");
// Copies the sked file to "MS-SKED.BAK" (replacing an older backup); returns "" or the
// operating system's reason.
std::string backupSkedFile(Shell& shell, const std::filesystem::path& dir = ".");

// One line of report for the operator.
std::string describeSkedLoadFailure(const SkedLoadReport& report);

}  // namespace trelvik
