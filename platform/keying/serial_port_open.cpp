// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/serial_port_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace trelvik {

namespace {

// Takes a serial port for this program alone, names the processes in the way when it is in use,
// and quiets the port's settings. openPortExclusively() locks first and then sets the exclusive
// mark; an error that means "in use" goes through holdersText() to portHolders(), which reads
// /proc. quietPortSettings() works on the open descriptor and asks isConsoleDevice() first.
constexpr int LOCK_TRIES = 50;
constexpr long LOCK_RETRY_NANOS = 4000000;

// rdev is the device the node stands for, as /proc/consoles lists it; inode and fileSystem
// identify the node itself, as /proc/locks does.
bool deviceNumber(const std::string& device, dev_t& rdev, ino_t& inode, dev_t& fileSystem) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return false;
    rdev = info.st_rdev;
    inode = info.st_ino;
    fileSystem = info.st_dev;
    return true;
}

std::string holdersText(const std::string& device) {
    const std::vector<int> holders = portHolders(device);
    if (holders.empty()) return device + " is in use by another program";
    std::string text = device + " is in use by process";
    if (holders.size() > 1) text += "es";
    for (std::size_t i = 0; i < holders.size(); ++i) {
        text += (i == 0 ? " " : ", ") + std::to_string(holders[i]);
    }
    return text;
}

}  // namespace

bool isConsoleDevice(const std::string& device) {
    dev_t rdev = 0;
    ino_t inode = 0;
    dev_t fileSystem = 0;
    if (!deviceNumber(device, rdev, inode, fileSystem)) return false;  // nothing to change
    std::ifstream consoles("/proc/consoles");
    // Without the list the port counts as a console, so its settings are left alone.
    if (!consoles) return true;
    // "ttyS0                -W- (EC Np a)    4:64": the last field is the device number.
    for (std::string line; std::getline(consoles, line);) {
        const std::size_t colon = line.rfind(':');
        // Searches back from the colon: in the sample it finds the space before "4:64", so the
        // numbers read are 4 and 64.
        const std::size_t space = line.rfind(' ', colon);
        if (colon == std::string::npos || space == std::string::npos) continue;
        const unsigned major = static_cast<unsigned>(std::atoi(line.c_str() + space + 1));
        const unsigned minor = static_cast<unsigned>(std::atoi(line.c_str() + colon + 1));
        if (major == ::major(rdev) && minor == ::minor(rdev)) return true;
    }
    return false;
}

std::vector<int> portHolders(const std::string& device) {
    std::vector<int> holders;
    dev_t rdev = 0;
    ino_t inode = 0;
    dev_t fileSystem = 0;
    if (!deviceNumber(device, rdev, inode, fileSystem)) return holders;
    // A flock holder: "1: FLOCK  ADVISORY  WRITE 1234 00:05:85 0 EOF".
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access, where;
        int pid = 0;
        // A waiter's line has "->" as its second word, which shifts the fields: the pid then meets
        // a word, the read fails and the line is skipped.
        if (!(words >> number >> kind >> mode >> access >> pid >> where)) continue;
        unsigned major = 0, minor = 0;
        unsigned long lockedInode = 0;
        // Major and minor are hexadecimal, the inode decimal: "00:05:85" gives 0, 5 and inode 85.
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major, &minor, &lockedInode) != 3) continue;
        if (major == ::major(fileSystem) && minor == ::minor(fileSystem) && lockedInode == inode &&
            pid > 0) {
            holders.push_back(pid);
        }
    }
    if (!holders.empty()) return holders;
    // Else whoever has it open (a program that set TIOCEXCL without a lock).
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return holders;
    const int self = static_cast<int>(::getpid());
    while (const dirent* entry = ::readdir(processes)) {
        const int pid = std::atoi(entry->d_name);
        // atoi gives 0 for names that are not numbers, such as "self", so only other processes'
        // folders pass.
        if (pid <= 0 || pid == self) continue;
        const std::string fdDir = "/proc/" + std::string(entry->d_name) + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        // Processes whose descriptors this user may not list are left out, so an empty result does
        // not prove the port free.
        if (fds == nullptr) continue;
        while (const dirent* fd = ::readdir(fds)) {
            struct stat info {};
            if (fd->d_name[0] == '.') continue;
            // stat follows the link to the opened file. st_rdev means something only for device
            // files, hence the S_ISCHR test.
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
                info.st_rdev == rdev) {
                holders.push_back(pid);
                // One match is enough; going on would list a process once per descriptor.
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    std::sort(holders.begin(), holders.end());
    return holders;
}

int openPortExclusively(const std::string& device) {
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // EBUSY comes from another program's TIOCEXCL, before any lock can be tried.
        if (errno == EBUSY) throw std::runtime_error(holdersText(device));
        throw std::runtime_error("cannot open " + device + ": " + std::strerror(errno));
    }
    // The guard of a program that has just ended lets go within milliseconds: wait for that.
    int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    // The first try is above, so at most 49 pauses of 4 ms follow, about 196 ms. An error other
    // than EWOULDBLOCK ends the wait at once.
    for (int tries = 1; locked != 0 && errno == EWOULDBLOCK && tries < LOCK_TRIES; ++tries) {
        const timespec pause{0, LOCK_RETRY_NANOS};
        ::nanosleep(&pause, nullptr);
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    }
    if (locked != 0) {
        // Saved because close may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) throw std::runtime_error(holdersText(device));
        throw std::runtime_error("cannot lock " + device + ": " + std::strerror(error));
    }
    // Further opens fail with EBUSY (except for root, whom the lock above stops if it asks).
    ::ioctl(fd, TIOCEXCL);
    return fd;
}

int quietPortSettings(int fd, const std::string& device) {
    if (isConsoleDevice(device)) return 0;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return errno;
    settings.c_cflag |= HUPCL;
    cfsetispeed(&settings, B0);
    cfsetospeed(&settings, B0);
    // TCSANOW applies the settings without waiting for output to drain.
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) return errno;
    return 0;
}

}  // namespace trelvik
