// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a real trelvik with LD_PRELOAD: records every TIOCMSET as the line sees it (the
// moment the call is issued and the moment it returns), and optionally plays a bad line.
//   TRELVIK_LINE_RECORD=FILE   where the record goes when the program ends (required)
//   TRELVIK_LINE_FAKE=1        the call is not passed on: a line with no device latency at all
//   TRELVIK_LINE_STALLS=SEED   one call in a hundred sleeps 0.1-5 ms, before or after the call
//   TRELVIK_LINE_COMPETE=1     a thread spins on the keying thread's CPU from the first key-down
// The keying thread's sleeps (clock_nanosleep to a wake time) from the first key-down are
// recorded too, so that an edge made late can be told from a wake-up the machine made late.
// Only DTR/RTS are switched: nothing else of the port is touched.

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Call {
    std::int64_t issued = 0;
    std::int64_t returned = 0;
    int bits = 0;
    std::int64_t stallBefore = 0;
    std::int64_t stallAfter = 0;
};

struct Sleep {
    std::int64_t wake = 0;  // asked for
    std::int64_t woke = 0;
};

struct Usage {
    std::int64_t wall = 0;
    std::int64_t threadCpu = 0;
    std::int64_t processCpu = 0;
};

std::int64_t now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::int64_t cpuOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

void pause(std::int64_t micros) {
    const timespec ts{static_cast<time_t>(micros / 1000000),
                      static_cast<long>(micros % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

struct Recorder {
    Recorder() {
        real = reinterpret_cast<int (*)(int, unsigned long, void*)>(dlsym(RTLD_NEXT, "ioctl"));
        path = std::getenv("TRELVIK_LINE_RECORD");
        fake = std::getenv("TRELVIK_LINE_FAKE") != nullptr;
        if (const char* seed = std::getenv("TRELVIK_LINE_STALLS")) {
            stalls = true;
            random.seed(static_cast<unsigned>(std::atoi(seed)));
        }
        compete = std::getenv("TRELVIK_LINE_COMPETE") != nullptr;
        owner = getpid();
        calls.reserve(1 << 20);
        sleeps.reserve(1 << 20);
    }
    ~Recorder() {
        // Only the program writes: not the guard process it forks.
        if (path == nullptr || getpid() != owner) return;
        stopCompeting = true;
        FILE* out = std::fopen(path, "w");
        if (out == nullptr) return;
        std::fprintf(out, "usage\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\n",
                     static_cast<long long>(first.wall), static_cast<long long>(first.threadCpu),
                     static_cast<long long>(first.processCpu), static_cast<long long>(last.wall),
                     static_cast<long long>(last.threadCpu),
                     static_cast<long long>(last.processCpu));
        for (const Call& c : calls) {
            std::fprintf(out, "%lld\t%lld\t%d\t%lld\t%lld\n", static_cast<long long>(c.issued),
                         static_cast<long long>(c.returned), c.bits,
                         static_cast<long long>(c.stallBefore),
                         static_cast<long long>(c.stallAfter));
        }
        for (const Sleep& z : sleeps) {
            std::fprintf(out, "sleep\t%lld\t%lld\n", static_cast<long long>(z.wake),
                         static_cast<long long>(z.woke));
        }
        std::fclose(out);
    }

    std::int64_t maybeStall() {
        if (!stalls || chance(random) >= 0.01) return 0;
        const std::int64_t micros = length(random);
        pause(micros);
        return micros;
    }

    void startCompeting() {
        if (!compete || competing) return;
        competing = true;
        cpu = sched_getcpu();
        pthread_t thread;
        pthread_create(
            &thread, nullptr,
            [](void* self) -> void* {
                auto* recorder = static_cast<Recorder*>(self);
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(recorder->cpu, &set);
                sched_setaffinity(0, sizeof set, &set);
                volatile std::uint64_t spin = 0;
                while (!recorder->stopCompeting) spin = spin + 1;
                return nullptr;
            },
            this);
        pthread_detach(thread);
    }

    int (*real)(int, unsigned long, void*) = nullptr;
    int (*realSleep)(clockid_t, int, const timespec*, timespec*) =
        reinterpret_cast<int (*)(clockid_t, int, const timespec*, timespec*)>(
            dlsym(RTLD_NEXT, "clock_nanosleep"));
    std::atomic<long> keyingThread{0};
    std::vector<Sleep> sleeps;
    const char* path = nullptr;
    bool fake = false;
    bool stalls = false;
    bool compete = false;
    bool competing = false;
    int cpu = 0;
    std::atomic<bool> stopCompeting{false};
    pid_t owner = 0;
    std::mt19937 random{1};
    std::uniform_real_distribution<double> chance{0.0, 1.0};
    std::uniform_int_distribution<std::int64_t> length{100, 5000};
    std::vector<Call> calls;
    bool keyed = false;
    Usage first;
    Usage last;
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    Recorder& r = recorder();
    if (request != TIOCMSET || r.path == nullptr || getpid() != r.owner) {
        return r.real(fd, request, argument);
    }
    Call call;
    call.bits = *static_cast<const int*>(argument);
    call.stallBefore = r.maybeStall();
    call.issued = now();
    const int result = r.fake ? 0 : r.real(fd, request, argument);
    call.returned = now();
    call.stallAfter = r.maybeStall();
    if (call.bits != 0 && !r.keyed) {
        r.keyed = true;
        r.first = {call.issued, cpuOf(RUSAGE_THREAD), cpuOf(RUSAGE_SELF)};
        r.keyingThread = syscall(SYS_gettid);
        r.startCompeting();
    }
    if (r.keyed) r.last = {call.returned, cpuOf(RUSAGE_THREAD), cpuOf(RUSAGE_SELF)};
    r.calls.push_back(call);
    return result;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* request,
                               timespec* remain) {
    Recorder& r = recorder();
    const int result = r.realSleep(clock, flags, request, remain);
    const bool keying = r.keyingThread != 0 && syscall(SYS_gettid) == r.keyingThread;
    if (keying && clock == CLOCK_MONOTONIC && (flags & TIMER_ABSTIME) != 0 && result == 0) {
        const std::int64_t wake =
            static_cast<std::int64_t>(request->tv_sec) * 1000000 + request->tv_nsec / 1000;
        r.sleeps.push_back({wake, now()});
    }
    return result;
}
