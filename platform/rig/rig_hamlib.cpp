// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/rig/rig_hamlib.h"

#include <hamlib/rig.h>
#include <sys/socket.h>

namespace trelvik {

namespace {

// A dead rig is told within a second, so a transmit period never waits long for it. A command
// is never sent twice: a repeat would wait behind the first in a slow rig's queue.
constexpr const char* TIMEOUT_MS = "500";
constexpr const char* RETRIES = "0";

std::string hamlibError(int code) {
    std::string text = rigerror2(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "Hamlib error " + std::to_string(code) : text;
}

// Sets one configuration item by its Hamlib name; "" or why not.
std::string configure(RIG* rig, const char* name, const std::string& value) {
    const token_t token = rig_token_lookup(rig, name);
    if (token == RIG_CONF_END) return std::string("the rig has no setting ") + name;
    const int result = rig_set_conf(rig, token, value.c_str());
    return result == RIG_OK ? std::string() : name + (": " + hamlibError(result));
}

}  // namespace

HamlibRigLink::HamlibRigLink(const RigOptions& options) : options_(options) {}

HamlibRigLink::~HamlibRigLink() {
    close();
}

std::string HamlibRigLink::open() {
    close();
    // Hamlib's tracing would write over the operating screen.
    rig_set_debug(RIG_DEBUG_NONE);
    rig_ = rig_init(static_cast<rig_model_t>(options_.model));
    if (rig_ == nullptr) return "Hamlib knows no rig model " + std::to_string(options_.model);
    std::string problem;
    if (!options_.port.empty()) problem = configure(rig_, "rig_pathname", options_.port);
    if (problem.empty() && options_.speedBaud > 0) {
        problem = configure(rig_, "serial_speed", std::to_string(options_.speedBaud));
    }
    if (problem.empty()) problem = configure(rig_, "timeout", TIMEOUT_MS);
    if (problem.empty()) problem = configure(rig_, "retry", RETRIES);
    // PTT by command to the rig (CAT), not by a line of its own port.
    if (problem.empty() && options_.pttRig) problem = configure(rig_, "ptt_type", "RIG");
    if (problem.empty()) {
        const int result = rig_open(rig_);
        if (result == RIG_OK) {
            opened_ = true;
            return {};
        }
        problem = hamlibError(result);
    }
    close();
    return problem;
}

std::string HamlibRigLink::setPtt(bool on) {
    if (!opened_) return "the rig is not open";
    const int result = rig_set_ptt(rig_, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
    if (result == RIG_OK) return {};
    drop();
    return hamlibError(result);
}

std::string HamlibRigLink::read(RigReading& reading) {
    if (!opened_) return "the rig is not open";
    freq_t frequency = 0;
    int result = rig_get_freq(rig_, RIG_VFO_CURR, &frequency);
    rmode_t mode = RIG_MODE_NONE;
    pbwidth_t width = 0;
    if (result == RIG_OK) {
        result = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
        // A rig that cannot tell its mode still tells its frequency.
        if (RIG_IS_SOFT_ERRCODE(-result)) result = RIG_OK;
    }
    if (result != RIG_OK) {
        drop();
        return hamlibError(result);
    }
    reading.frequencyHz = frequency;
    reading.mode = mode == RIG_MODE_NONE ? std::string() : std::string(rig_strrmode(mode));
    return {};
}

void HamlibRigLink::drop() {
    // A network rig's connection is reset rather than closed: what the other end has not read
    // yet of it is thrown away there instead of being carried out late.
    const int fd = rig_ != nullptr ? rig_->state.rigport.fd : -1;
    int type = 0;
    socklen_t length = sizeof type;
    if (fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 &&
        type == SOCK_STREAM) {
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    close();
}

void HamlibRigLink::close() {
    if (rig_ == nullptr) return;
    if (opened_) rig_close(rig_);
    rig_cleanup(rig_);
    rig_ = nullptr;
    opened_ = false;
}

}  // namespace trelvik

// Hamlib 4.5 keeps a few of each connection's allocations past rig_cleanup (a bare
// init/open/close/cleanup loop shows them); the leak checker of sanitizer builds is told so,
// so that it keeps watching everything else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libhamlib.so\n";
}
