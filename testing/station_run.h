// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A real program of the build run by a test in a station folder made from the data files.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace trelvik::test {

// The data files beside the program and the default station file with the station's call.
// False when the default station file has no NOCALL to replace.
inline bool makeStationWithCall(const std::filesystem::path& station, const std::string& call) {
    namespace fs = std::filesystem;
    fs::create_directories(station);
    for (const auto& entry : fs::directory_iterator(fs::path(TRELVIK_SOURCE_DIR) / "data")) {
        if (entry.is_regular_file()) fs::copy_file(entry.path(), station / entry.path().filename());
    }
    std::ifstream in(fs::path(TRELVIK_SOURCE_DIR) / "data/default/SETUP.PAR", std::ios::binary);
    std::string setup{std::istreambuf_iterator<char>(in), {}};
    const std::size_t at = setup.find("\r\nNOCALL\r\n");
    if (at == std::string::npos) return false;
    setup.replace(at + 2, 6, call);
    std::ofstream(station / "SETUP.PAR", std::ios::binary) << setup;
    return true;
}

// Runs the program args[0] with its arguments in place of this process; returns only when it
// could not be started.
inline void execArgs(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
}

// Starts the program of the build named by args[0] in the station folder, its standard output
// and error into outFile. The child's pid.
inline pid_t startInStation(const std::filesystem::path& station,
                            const std::filesystem::path& outFile, std::vector<std::string> args) {
    args[0] = std::string(TRELVIK_BINARY_DIR) + "/" + args[0];
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(station.c_str()) != 0) _exit(120);
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(121);
        dup2(fd, 1);
        dup2(fd, 2);
        execArgs(args);
        _exit(122);
    }
    return pid;
}

}  // namespace trelvik::test
