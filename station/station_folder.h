// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Making a station folder from the program's data files: the installed ones in
// PREFIX/share/trelvik beside PREFIX/bin, or a checkout's data/ when run from its build folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trelvik {

// The folders that may hold the data files for a program at exe, in the order they are tried.
std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& exe);
// The first candidate of the running program that holds the data files; nothing when none does.
std::optional<std::filesystem::path> findDataFolder();

// Copies the data files of data (all but its default/ folder) into station, made when missing,
// replacing older copies of the same name whatever their case; the station's own files of
// default/ (SETUP.PAR, MS-SKEDS.TXT) only where the station has none yet, so a second run keeps
// the station's work. Each file is written through a temporary file and a rename. Returns false
// with a message naming the file that failed.
bool makeStationFolder(const std::filesystem::path& data, const std::filesystem::path& station,
                       std::string& error);

}  // namespace trelvik
