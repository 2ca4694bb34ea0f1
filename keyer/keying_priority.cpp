// SPDX-License-Identifier: GPL-3.0-or-later

#include "keyer/keying_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace trelvik {

KeyingPriority prepareForPreciseKeying() {
    KeyingPriority result;
    // A low real-time priority is enough to come before every ordinary process.
    sched_param param{};
    param.sched_priority = 10;
    result.realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    // Future mappings are locked only without a lock limit, so that no later allocation can
    // fail for it.
    rlimit limit{};
    const bool unlimited = geteuid() == 0 || (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 &&
                                              limit.rlim_cur == RLIM_INFINITY);
    result.memoryLocked = mlockall(unlimited ? (MCL_CURRENT | MCL_FUTURE) : MCL_CURRENT) == 0;
    return result;
}

}  // namespace trelvik
