// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole file as the tests look at what a program wrote: its bytes ("" when it cannot be
// read), and a file written with exactly the bytes given.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace trelvik::test {

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace trelvik::test
