// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_folder.h"

#include <algorithm>
#include <system_error>

#include "platform/files/files.h"

namespace trelvik {

namespace fs = std::filesystem;

namespace {

// The station's own starting files, copied only into a station that has none.
constexpr const char* DEFAULTS_FOLDER = "default";
// Every data folder holds the northern major showers' peaks.
constexpr const char* DATA_MARKER = "peakdatn.dat";

bool copyFile(const fs::path& from, const fs::path& to, std::string& error) {
    std::string contents;
    std::string why;
    if (readWholeFile(from, contents, DEFAULT_READ_LIMIT, &why) != 0) {
        error = from.string() + ": cannot be read (" + why + ")";
        return false;
    }
    if (writeFileAtomically(to, contents, &why) != 0) {
        error = to.string() + ": cannot be written (" + why + ")";
        return false;
    }
    return true;
}

// The station's entry for name: the one already there whatever its case, else a new one.
fs::path stationEntry(const fs::path& dir, const fs::path& name) {
    const auto found = findFile(dir, name.string());
    return found ? *found : dir / name;
}

bool makeFolder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        error = dir.string() + ": cannot be made";
        return false;
    }
    return true;
}

// The entries of dir by name, so a copy always goes the same way.
bool sortedEntries(const fs::path& dir, std::vector<fs::directory_entry>& entries,
                   std::string& error) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(*it);
    }
    if (ec) {
        error = dir.string() + ": cannot be read";
        return false;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    return true;
}

// Copies the tree from into to; skip names an entry of from's top level to leave out.
bool copyTree(const fs::path& from, const fs::path& to, const std::string& skip,
              std::string& error) {
    if (!makeFolder(to, error)) return false;
    std::vector<fs::directory_entry> entries;
    if (!sortedEntries(from, entries, error)) return false;
    for (const fs::directory_entry& entry : entries) {
        const fs::path name = entry.path().filename();
        if (name == skip) continue;
        const fs::path target = stationEntry(to, name);
        std::error_code ec;
        if (entry.is_directory(ec)) {
            if (!copyTree(entry.path(), target, "", error)) return false;
        } else if (entry.is_regular_file(ec)) {
            if (!copyFile(entry.path(), target, error)) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<fs::path> dataFolderCandidates(const fs::path& exe) {
    const fs::path bin = exe.parent_path();
    return {(bin / ".." / "share" / "trelvik").lexically_normal(), bin / "trelvik-data"};
}

std::optional<fs::path> findDataFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const fs::path& candidate : dataFolderCandidates(exe)) {
        if (fs::is_regular_file(candidate / DATA_MARKER, ec)) return candidate;
    }
    return std::nullopt;
}

bool makeStationFolder(const fs::path& data, const fs::path& station, std::string& error) {
    if (!copyTree(data, station, DEFAULTS_FOLDER, error)) return false;
    std::vector<fs::directory_entry> defaults;
    if (!sortedEntries(data / DEFAULTS_FOLDER, defaults, error)) return false;
    for (const fs::directory_entry& entry : defaults) {
        const fs::path name = entry.path().filename();
        if (findFile(station, name.string())) continue;  // the station's own, kept
        if (!copyFile(entry.path(), station / name, error)) return false;
    }
    return true;
}

}  // namespace trelvik
