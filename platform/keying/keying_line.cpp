// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/keying_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files/files.h"
#include "platform/keying/key_line_guard.h"
#include "platform/keying/keying_tsv_file.h"
#include "platform/keying/serial_port_open.h"
#include "platform/pc/front_end.h"
#include "platform/time/clock.h"

namespace trelvik {

namespace {

// Drives a serial port's DTR and RTS as a keying line, records keying edges, and adds a sidetone
// to another line. Open serial descriptors sit in a fixed table of atomics, so the functions that
// force the lines up can walk it from a signal handler without a lock. Two flags hold the lines
// up: serial and recording writes check them first and turn any value into 0. A serial line enters
// the table once its port is opened and set, and leaves it before its descriptor is closed.
constexpr int REGISTRY_SIZE = 8;

constinit std::atomic<bool> heldUp{false};
// Held up from a stop of the process until the next transmission begins.
constinit std::atomic<bool> heldUpAfterStop{false};

// Open serial keying descriptors, for the signal handler. Constant-initialised lock-free
// atomics, so reading them from a handler is safe.
std::array<std::atomic<int>, REGISTRY_SIZE>& openLines() {
    // Each slot needs its own -1: one left out would start at 0, which is a valid descriptor.
    constinit static std::array<std::atomic<int>, REGISTRY_SIZE> slots{-1, -1, -1, -1,
                                                                       -1, -1, -1, -1};
    return slots;
}

void registerLine(int fd) {
    for (auto& slot : openLines()) {
        int empty = -1;
        if (slot.compare_exchange_strong(empty, fd)) return;
    }
}

// Must run before the descriptor is closed: the number can be given out again by the next open,
// and a handler would then act on that file.
void unregisterLine(int fd) {
    for (auto& slot : openLines()) {
        // Set anew for each slot, because a failed exchange overwrites it with what the slot held.
        int expected = fd;
        slot.compare_exchange_strong(expected, -1);
    }
}

// Bit 0 is DTR and bit 1 is RTS: 3 gives both, 1 only DTR, 0 neither.
int modemBits(int value) {
    int bits = 0;
    if (value & 1) bits |= TIOCM_DTR;
    if (value & 2) bits |= TIOCM_RTS;
    return bits;
}

}  // namespace

RecordingKeyingLine::RecordingKeyingLine(Clock& clock)
    : clock_(clock), origin_(clock.steadyMicros()) {}

RecordingKeyingLine::RecordingKeyingLine(Clock& clock, std::int64_t originSteadyMicros)
    : clock_(clock), origin_(originSteadyMicros) {}

void RecordingKeyingLine::write(int value) {
    if (keyingLinesHeldUp()) value = 0;
    const KeyingEdge edge{clock_.steadyMicros() - origin_, value};
    if (sink_ != nullptr) sink_->add(edge);
    if (keep_) edges_.push_back(edge);
    last_ = value;
}

bool RecordingKeyingLine::writeTsv(const std::string& path) const {
    std::string text;
    text.reserve(edges_.size() * 12);
    for (const KeyingEdge& edge : edges_) text += keyingTsvLine(edge);
    return writeFileAtomically(path, text) == 0;
}

SerialKeyingLine::SerialKeyingLine(const std::string& device) : device_(device) {
    fd_ = openPortExclusively(device);
    // Both lines low before anything else, in one call.
    int bits = 0;
    if (::ioctl(fd_, TIOCMSET, &bits) != 0) {
        fail(errno);
        return;
    }
    if (const int error = quietPortSettings(fd_, device); error != 0) {
        fail(error);
        return;
    }
    registerLine(fd_);
    guard_ = std::make_unique<KeyLineGuard>(fd_);
}

SerialKeyingLine::~SerialKeyingLine() {
    if (fd_ >= 0) {
        int bits = 0;
        ::ioctl(fd_, TIOCMSET, &bits);
        unregisterLine(fd_);
        // The guard holds the port too, so it must be gone first: HUPCL acts only on the last
        // close.
        guard_.reset();
        ::close(fd_);
    }
}

void SerialKeyingLine::write(int value) {
    if (fd_ < 0) return;  // failed: the line stays up
    if (keyingLinesHeldUp()) value = 0;
    int bits = modemBits(value);
    if (::ioctl(fd_, TIOCMSET, &bits) != 0) {
        fail(errno);
        return;
    }
    last_ = value;
}

int SerialKeyingLine::readBack() const {
    if (fd_ < 0) return -1;
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) return -1;
    return bits & (TIOCM_DTR | TIOCM_RTS);
}

// Also called from the constructor, before there is a guard. Setting fd_ to -1 makes later writes
// return early and leaves the destructor nothing to close.
void SerialKeyingLine::fail(int error) {
    if (failure_.empty()) failure_ = device_ + ": " + std::strerror(error);
    if (fd_ >= 0) {
        int bits = 0;
        ::ioctl(fd_, TIOCMSET, &bits);  // best effort; closing drops the lines through HUPCL
        unregisterLine(fd_);
        guard_.reset();
        ::close(fd_);
        fd_ = -1;
    }
    last_ = 0;
}

void forceAllKeyingLinesUp() {
    for (auto& slot : openLines()) {
        const int fd = slot.load();
        if (fd >= 0) {
            int bits = 0;
            ::ioctl(fd, TIOCMSET, &bits);
        }
    }
}

void holdAllKeyingLinesUp() {
    // The flag goes first: forcing the lines up before it would let a write in between key them
    // again.
    heldUp.store(true);
    forceAllKeyingLinesUp();
}

bool keyingLinesHeldUp() {
    return heldUp.load() || heldUpAfterStop.load();
}

void holdKeyingLinesUpAfterStop() {
    heldUpAfterStop.store(true);
    forceAllKeyingLinesUp();
}

void releaseKeyingLinesAfterStop() {
    // Lifts only the hold of a stop; the one set by holdAllKeyingLinesUp() is never cleared.
    heldUpAfterStop.store(false);
}

void UnavailableKeyingLine::write(int) {}  // nothing to key: the line is up

void SidetoneKeyingLine::write(int value) {
    line_->write(value);
    follow(value);
}

void SidetoneKeyingLine::writeAt(int value, std::int64_t dueSteadyMicros) {
    line_->writeAt(value, dueSteadyMicros);
    follow(value);
}

void SidetoneKeyingLine::follow(int value) {
    // Only a change between zero and nonzero acts: 3, 3, 0 gives one soundOn and one soundOff.
    if (value != 0 && !sounding_) {
        frontEnd_.soundOn(frequencyHz_);
        sounding_ = true;
    } else if (value == 0 && sounding_) {
        frontEnd_.soundOff();
        sounding_ = false;
    }
}

}  // namespace trelvik
