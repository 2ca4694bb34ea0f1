// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a failed or killed save could leave behind in a folder: the names ending in ".tmp".

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace trelvik::test {

inline std::vector<std::string> temporaryFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".tmp")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace trelvik::test
