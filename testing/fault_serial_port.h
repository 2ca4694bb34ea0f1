#pragma once
// The real serial port of the keying tests (TRELVIK_TEST_SERIAL, else /dev/ttyS0), taken by
// one test at a time across the test processes that CTest runs side by side. The lock file is
// opened for reading only, so users other than the one who made it can lock it too.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/keying/serial_port_open.h"

namespace trelvik::test {

inline std::string serialTestDevice() {
    const char* fromEnv = std::getenv("TRELVIK_TEST_SERIAL");
    return fromEnv != nullptr && fromEnv[0] != '\0' ? fromEnv : "/dev/ttyS0";
}

// Why the port cannot be taken now: held by another program (a trelvik someone runs); "" when
// it is free or cannot be opened at all (the tests that need it say so themselves).
inline std::string portTakenElsewhere(const std::string& device) {
    try {
        ::close(openPortExclusively(device));
    } catch (const std::runtime_error& error) {
        const std::string why = error.what();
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
