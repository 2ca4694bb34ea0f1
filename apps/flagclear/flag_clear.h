// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The low-memory flag byte at 0x0053F. Linux has no addressable low memory, so the byte lives
// in a one-byte file of the per-user runtime folder.

#include <filesystem>
#include <string>

namespace trelvik {

inline constexpr const char* MEMORY_FLAG_FILE_NAME = "lowmem-053F.flag";

// XDG_RUNTIME_DIR/lowmem-053F.flag, or /tmp/lowmem-053F.flag when the variable is unset or
// empty.
std::filesystem::path memoryFlagPath();

// Sets the byte at path to 0, creating the file when missing and leaving it one byte long.
// Returns false when the file cannot be written. What stands at path when it is no plain file
// (a link, a FIFO, a folder, a device) is refused without waiting and named in refusal ("a
// FIFO"); refusal stays empty for any other failure.
bool clearMemoryFlagAt(const std::filesystem::path& path, std::string* refusal = nullptr);

// Clears the flag at memoryFlagPath().
bool clearMemoryFlag(std::string* refusal = nullptr);

}  // namespace trelvik
