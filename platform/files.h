#pragma once
// Files in the station folder: names matched case-insensitively, whole-file rewrites through a
// temporary file and a rename, appends flushed before the call returns. Failures come back as
// classic run-time error numbers (0 for success).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trelvik {

// The existing entry of dir whose name equals name ignoring case; exact match preferred.
std::optional<std::filesystem::path> findFile(const std::filesystem::path& dir,
                                              std::string_view name);
// findFile in the current directory, or the name as given when nothing matches.
std::filesystem::path resolveFile(std::string_view name);

// Reads a whole file; returns 0 or the classic error number (53 when missing).
int readWholeFile(const std::filesystem::path& path, std::string& contents);
// Writes path.tmp, flushes and syncs it, renames it over path. The old file is left untouched
// on any failure. Returns 0 or the classic error number.
int writeFileAtomically(const std::filesystem::path& path, std::string_view contents);
// Appends and flushes. Returns 0 or the classic error number.
int appendToFile(const std::filesystem::path& path, std::string_view contents);

// Test hook: makes the next writes fail with this errno (0 turns it off).
void injectWriteFailure(int errnoValue);

}  // namespace trelvik
