#pragma once
// The low-memory flag byte at 0x0053F. Linux has no addressable low memory, so the byte lives
// in a one-byte file of the per-user runtime folder.

#include <filesystem>

namespace trelvik {

inline constexpr const char* MEMORY_FLAG_FILE_NAME = "lowmem-053F.flag";

// XDG_RUNTIME_DIR/lowmem-053F.flag, or /tmp/lowmem-053F.flag when the variable is unset or
// empty.
std::filesystem::path memoryFlagPath();

// Sets the byte at path to 0, creating the file when missing and leaving it one byte long.
// Returns false when the file cannot be written; nothing is reported.
bool clearMemoryFlagAt(const std::filesystem::path& path);

// Clears the flag at memoryFlagPath().
bool clearMemoryFlag();

}  // namespace trelvik
