// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// trelvik's terminal front end in a pseudo-terminal of a test: started in a station folder,
// its drawing read and its keys typed, and a contact of AB1CD with EF2GH stepped through the
// parameter screen to its report.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/file_bytes.h"
#include "testing/station_run.h"

namespace trelvik::test {

// The characters the program drew on its terminal, its control sequences left out: a text
// drawn in several colours reads whole.
inline std::string drawnText(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] != '\x1b') {
            text += output[i];
            continue;
        }
        if (++i >= output.size()) break;
        if (output[i] == '[') {
            while (++i < output.size() && (output[i] < 0x40 || output[i] > 0x7e)) {
            }
        } else if (output[i] == '(' || output[i] == ')') {
            ++i;
        }
    }
    return text;
}

// Reads what the program draws on its terminal, answering nothing, and waits for texts in it.
class TerminalOutput {
  public:
    explicit TerminalOutput(int master) : master_(master) {}
    // Whether text came within the time; the output is read on meanwhile, so the program's
    // writes never wait.
    bool waitFor(const std::string& text, std::chrono::seconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const std::size_t at = drawnText(output_).find(text, from_);
            if (at != std::string::npos) {
                from_ = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) == 1) {
                char chunk[4096];
                const ssize_t got = ::read(master_, chunk, sizeof chunk);
                if (got <= 0) return false;
                output_.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    bool type(const std::string& keys) {
        return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    std::string drawn() const { return drawnText(output_); }
    // The last characters drawn, for a failure's message.
    std::string drawnTail() const {
        const std::string text = drawn();
        return text.substr(text.size() - std::min<std::size_t>(text.size(), 2000));
    }

  private:
    int master_;
    std::string output_;
    std::size_t from_ = 0;  // in the drawn text: texts waited for later come after this
};

// The station's screens in text mode, so every text stands as text on the terminal.
inline bool useTextScreens(const std::filesystem::path& station) {
    std::string setup = fileBytes(station / "SETUP.PAR");
    const std::size_t display = setup.find("\r\nVGA\r\n");
    if (display == std::string::npos) return false;
    setup.replace(display + 2, 3, "CGA");
    std::ofstream(station / "SETUP.PAR", std::ios::binary) << setup;
    return true;
}

// trelvik --frontend tty with the options in an 80x25 pseudo-terminal, in the station folder,
// its standard error into errFile. The child's pid (-1 when it could not start) and master.
inline pid_t startTerminalInPty(const std::filesystem::path& station,
                                const std::filesystem::path& errFile,
                                std::vector<std::string> options, int& master) {
    std::vector<std::string> args = {std::string(TRELVIK_BINARY_DIR) + "/trelvik", "--frontend",
                                     "tty"};
    args.insert(args.end(), options.begin(), options.end());
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (chdir(station.c_str()) != 0) _exit(120);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        setenv("TERM", "xterm", 1);
        execArgs(args);
        _exit(122);
    }
    return pid;
}

// The contact's terminal: the station's screens in text mode, the clock started four seconds
// before 12:05:00 (an own period's start), COM1 a port that is not there. -1 when the station
// file has no display type to change or the program could not start.
inline pid_t startContactTerminal(const std::filesystem::path& station,
                                  const std::filesystem::path& root, int& master) {
    if (!useTextScreens(station)) return -1;
    return startTerminalInPty(
        station, root / "err.txt",
        {"--clock", "2026-12-24T12:04:56", "--com1", (root / "no-port").string()}, master);
}

// The process's wait status once it ended within the time; killed when it did not.
inline int statusWithin(pid_t pid, std::chrono::seconds within) {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + within;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// The contact on the parameter screen (period 2.5 -> 5 -> 0.25 minutes, accepted; the
// partner EF2GH; I start) up to its report 26 typed, each text waited for up to within. The
// text that did not come, empty when all did. XMIT comes at the next own period.
inline std::string stepContactToItsReport(TerminalOutput& terminal, std::chrono::seconds within) {
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"MS CW <M>", "M"},    {"STARTING", "\x1bOA\x1bOA\r"},
        {"5.00", "\r"},        {"0.25", "\x1bOB\x1bOB\r"},
        {"DO I START", "y"},   {"SELECT F1", "\x1bOP"},
        {"CALL:?", "EF2GH\r"}, {"EF2GH AB1CD", "\x1bOQ"},
        {"REPORT:?", "26"},
    };
    for (const auto& [text, keys] : steps) {
        if (!terminal.waitFor(text, within) || !terminal.type(keys)) return text;
    }
    return {};
}

// The processor time (user and system) a process of this machine has used so far.
inline std::chrono::milliseconds processorTime(pid_t pid) {
    const std::string stat = fileBytes("/proc/" + std::to_string(pid) + "/stat");
    // The command's name in brackets may hold blanks and brackets: the fields after it count.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return std::chrono::milliseconds(-1);
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    long long user = -1;
    long long system = -1;
    if (!(fields >> user >> system)) return std::chrono::milliseconds(-1);
    return std::chrono::milliseconds((user + system) * 1000 / ::sysconf(_SC_CLK_TCK));
}

}  // namespace trelvik::test
