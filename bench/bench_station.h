// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A station folder for a benchmark that runs the real program: made by scripts/make-station
// (started without a shell), then some lines of its SETUP.PAR set.

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trelvik::bench_support {

// settings: SETUP.PAR's line (from 0) and its value, written " value " as the file has it.
inline std::filesystem::path makeBenchStation(
    const std::filesystem::path& where,
    const std::vector<std::pair<std::size_t, std::string>>& settings) {
    std::filesystem::remove_all(where);
    const std::string script = std::string(TRELVIK_SOURCE_DIR) + "/scripts/make-station";
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execl(script.c_str(), script.c_str(), where.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("make-station failed");
    }
    std::ifstream in(where / "SETUP.PAR", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 19) {
        throw std::runtime_error("SETUP.PAR has " + std::to_string(lines.size()) + " lines");
    }
    for (const auto& [line, value] : settings) lines.at(line) = " " + value + " \r";
    std::ofstream out(where / "SETUP.PAR", std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
    return where;
}

}  // namespace trelvik::bench_support
