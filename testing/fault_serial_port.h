// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The real serial port of the keying tests, taken by one test at a time across the test
// processes that CTest runs side by side. Only the port TRELVIK_TEST_SERIAL names is ever
// opened: on a station PC any serial port may key the transmitter. The lock file is opened for
// reading only, so users other than the one who made it can lock it too.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/keying/serial_port_open.h"

namespace trelvik::test {

// The port the tests may open and key; "" when TRELVIK_TEST_SERIAL names none.
inline std::string serialTestDevice() {
    const char* fromEnv = std::getenv("TRELVIK_TEST_SERIAL");
    return fromEnv != nullptr ? fromEnv : "";
}

// Why a test that needs the port is skipped when serialTestDevice() is "".
inline constexpr const char* NO_TEST_SERIAL =
    "TRELVIK_TEST_SERIAL names no serial port; set it to a port this test may open and key "
    "(its DTR and RTS are switched)";

// DTR and RTS of a ttyS port as the serial driver's table lists them, read without opening
// the port (an open raises both). -1 when the table is not readable (it needs root).
inline int driverTableLines(const std::string& device) {
    const std::string name = std::filesystem::path(device).filename().string();
    if (name.rfind("ttyS", 0) != 0) return -1;
    std::ifstream table("/proc/tty/driver/serial");
    const std::string prefix = name.substr(4) + ":";
    for (std::string line; std::getline(table, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        if (line.find("uart:unknown") != std::string::npos) return -1;
        const std::string flags = line.substr(line.rfind(' ') + 1);
        int bits = 0;
        std::stringstream parts(flags);
        for (std::string flag; std::getline(parts, flag, '|');) {
            if (flag == "DTR") bits |= TIOCM_DTR;
            if (flag == "RTS") bits |= TIOCM_RTS;
        }
        return bits;
    }
    return -1;
}

// Why the port cannot be taken now: held by another program (a trelvik someone runs); "" when
// it is free or cannot be opened at all (the tests that need it say so themselves).
inline std::string portTakenElsewhere(const std::string& device) {
    try {
        ::close(openPortExclusively(device));
    } catch (const std::runtime_error& error) {
        std::string why = error.what();
        if (why.find(" is in use by ") != std::string::npos) return why;
    }
    return {};
}

class SerialPortLock {
  public:
    SerialPortLock()
        : fd_(::open((std::filesystem::temp_directory_path() / "trelvik-serial-test.lock").c_str(),
                     O_RDONLY | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~SerialPortLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SerialPortLock(const SerialPortLock&) = delete;
    SerialPortLock& operator=(const SerialPortLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace trelvik::test
