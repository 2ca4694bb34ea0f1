// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Files in the station folder: names matched case-insensitively, whole-file rewrites through a
// temporary file and a rename (platform/replacement_file.h), appends flushed before the call
// returns. Failures come back as classic run-time error numbers (0 for success).

#include <cstddef>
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

// What a reader takes at most when it gives no bound of its own.
inline constexpr std::size_t DEFAULT_READ_LIMIT = std::size_t{16} << 20;

// Opens a plain file to read without blocking: the descriptor, or -1 with classic set as
// readWholeFile would return it (and why, when given).
int openFileToRead(const std::filesystem::path& path, int& classic, std::string* why = nullptr);
// Reads a whole file of at most maxBytes. The open never blocks (a FIFO in place of the file
// does not hang the program). Returns 0, ERR_FILE_NOT_FOUND when missing, ERR_INPUT_PAST_END
// for what cannot be the file (a folder, FIFO, device or socket, or more than maxBytes), or
// another classic number. why, when given, gets a short reason for the operator.
int readWholeFile(const std::filesystem::path& path, std::string& contents,
                  std::size_t maxBytes = DEFAULT_READ_LIMIT, std::string* why = nullptr);
// readWholeFile for a text file: a leading UTF-8 byte-order mark (as Windows editors save
// one) is not part of the text.
int readTextFile(const std::filesystem::path& path, std::string& text, std::size_t maxBytes,
                 std::string* why = nullptr);
// Drops a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

// Writes the whole file through a temporary file and a rename (links followed). The old file
// is left untouched on any failure. Returns 0 or the classic error number; why gets the reason.
int writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                        std::string* why = nullptr);
// Copies from over to in the same way. Returns 0 or the classic number; why gets the reason.
int copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string* why = nullptr);
// Appends and flushes. Returns 0 or the classic error number.
int appendToFile(const std::filesystem::path& path, std::string_view contents);

// 0, or the classic number why path may not be written at all: marked read-only, or not a
// plain file (a folder or a device in its place is no place to save to).
int writeRefusal(const std::filesystem::path& path);
// Writes all of bytes to fd; 0 or the errno value. Honours injectWriteFailure.
int writeAllBytes(int fd, std::string_view bytes);

// Test hook: makes the next writes fail with this errno (0 turns it off).
void injectWriteFailure(int errnoValue);

}  // namespace trelvik
