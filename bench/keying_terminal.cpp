// SPDX-License-Identifier: GPL-3.0-or-later
// What the line sees when the real program keys a whole transmit period: the trelvik binary,
// headless on the real clock, keys the serial port TRELVIK_BENCH_PORT names through the
// terminal's own sequencer and keyer, with the line recorder preloaded. Each edge is compared with
// the same script run on the simulated clock (the ideal timeline); reported per speed: edge error,
// drift at the period's end, damaged elements (a mark or gap whose rounded dot count is wrong)
// with their cause (an injected stall, the machine's late wake-up or write, the program), the
// stalls the program counted and logged, and the keying thread's CPU per second of keying.
// Cases: "recording" (a pty, the call is not passed on), "port" (the real TIOCMSET), "stalls"
// (the real port, 1 % of the writes sleep 0.1-5 ms before or after the call, and a thread
// spinning on the keying CPU). Without TRELVIK_BENCH_PORT the two port cases fail saying so:
// no serial port is opened that was not named. Fails loudly when a run leaves no data.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_station.h"

namespace {

namespace fs = std::filesystem;

struct Edge {
    std::int64_t micros = 0;    // the write issued
    std::int64_t returned = 0;  // and returned, as the program saw it
    bool down = false;
    std::int64_t stallBefore = 0;  // injected before the call (the edge came late)
    std::int64_t stallAfter = 0;   // injected after it (the call returned late)
};

struct Sleep {
    std::int64_t wake = 0;
    std::int64_t woke = 0;
};

struct Record {
    std::vector<Edge> edges;
    std::vector<Sleep> sleeps;  // of the keying thread, in order
    std::int64_t firstWall = 0, firstThread = 0, lastWall = 0, lastThread = 0;
};

// The serial port the benchmark may key; "" when none is named.
std::string benchPort() {
    const char* fromEnv = std::getenv("TRELVIK_BENCH_PORT");
    return fromEnv != nullptr ? fromEnv : "";
}

// A pseudo-terminal for the recording case: a device the program opens as its port, whose
// modem calls the recorder never passes on.
class Pty {
  public:
    Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal for the recording line");
        }
        device = ::ptsname(master_);
    }
    ~Pty() { ::close(master_); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    std::string device;

  private:
    int master_ = -1;
};

void run(const fs::path& station, const std::vector<std::string>& arguments,
         const std::vector<std::string>& environment) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(station.c_str()) != 0) _exit(126);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        throw std::runtime_error("trelvik ended with status " + std::to_string(status));
    }
}

// A station folder at this speed with 15-second periods.
fs::path makeStation(const fs::path& where, int lpm) {
    return trelvik::bench_support::makeBenchStation(where, {{6, ".25"}, {7, std::to_string(lpm)}});
}

// One stretch between two edges as the line saw it, with what can explain a wrong length;
// times from its opening edge's issue.
struct Stretch {
    std::int64_t want = 0;          // ideal length
    std::int64_t got = 0;           // when the closing edge was issued
    std::int64_t unit = 0;          // its dot
    std::int64_t injected = 0;      // stalls injected into it (closing edge, opening write)
    std::int64_t openingWrite = 0;  // when the opening write returned, as the program saw it
    std::int64_t wake = 0;          // the keying thread's last sleep in it: the wake asked for
    std::int64_t woke = 0;          // and when it came (both 0: none)
};

enum class Blame { NONE, INJECTED, MACHINE, PROGRAM };

// A stretch is damaged when its rounded dot count is wrong. A long one is explained by an
// injected stall as long as its excess over the half-dot budget, or by the machine: the keying
// thread asked to wake in time and was woken too late, or the opening write itself returned
// too late for the stretch to end in time. Anything else, and every stretch cut short, is the
// program's own doing.
Blame blameFor(const Stretch& s) {
    const double unit = static_cast<double>(s.unit);
    const long dots = std::lround(static_cast<double>(s.want) / unit);
    if (std::lround(static_cast<double>(s.got) / unit) == dots) return Blame::NONE;
    if (s.got < s.want) return Blame::PROGRAM;
    // The closing edge issued after this makes the stretch round wrong.
    const auto deadline = static_cast<std::int64_t>((static_cast<double>(dots) + 0.5) * unit);
    if (s.injected > 0 && s.got - s.injected < deadline) return Blame::INJECTED;
    constexpr std::int64_t EDGE_AFTER_WAKE_MICROS = 20;
    const bool wokeLate =
        s.woke > s.wake && s.wake < deadline && s.woke + EDGE_AFTER_WAKE_MICROS >= deadline;
    const bool writeLate = s.openingWrite + s.want - s.unit * 4 / 10 >= deadline;
    return wokeLate || writeLate ? Blame::MACHINE : Blame::PROGRAM;
}

struct Damage {
    long total = 0, injected = 0, machine = 0, program = 0;
    void add(Blame blame) {
        if (blame == Blame::NONE) return;
        ++total;
        if (blame == Blame::INJECTED) ++injected;
        if (blame == Blame::MACHINE) ++machine;
        if (blame == Blame::PROGRAM) ++program;
    }
};

const char* SCRIPT = "key M\nwait 1\nkey Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nwait 33\n";

// The transitions of a keying.tsv of the simulated run.
std::vector<Edge> idealEdges(const fs::path& tsv) {
    std::ifstream in(tsv);
    std::vector<Edge> edges;
    bool down = false;
    std::int64_t micros = 0;
    int value = 0;
    while (in >> micros >> value) {
        if ((value != 0) != down) edges.push_back({micros, micros, value != 0, 0, 0});
        down = value != 0;
    }
    return edges;
}

Record lineRecord(const fs::path& file) {
    std::ifstream in(file);
    Record record;
    std::string word;
    if (!(in >> word) || word != "usage") throw std::runtime_error("no line record");
    std::int64_t firstProcess = 0, lastProcess = 0;
    in >> record.firstWall >> record.firstThread >> firstProcess >> record.lastWall >>
        record.lastThread >> lastProcess;
    bool down = false;
    std::int64_t pending = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (line.rfind("sleep", 0) == 0) {
            Sleep sleep;
            fields >> word >> sleep.wake >> sleep.woke;
            record.sleeps.push_back(sleep);
            continue;
        }
        std::int64_t issued = 0, returned = 0, before = 0, after = 0;
        int bits = 0;
        if (!(fields >> issued >> returned >> bits >> before >> after)) continue;
        // A write that changes nothing still holds the thread up: its stalls go to the next
        // edge.
        pending += before + after;
        if ((bits != 0) != down) {
            record.edges.push_back({issued, returned + after, bits != 0, pending - after, after});
            pending = 0;
        }
        down = bits != 0;
    }
    return record;
}

long loggedStalls(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    long total = 0;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("! keying stalls:");
        if (at != std::string::npos) total += std::atol(line.c_str() + at + 16);
    }
    return total;
}

void keyAPeriod(benchmark::State& state, const char* mode) {
    const int lpm = static_cast<int>(state.range(0));
    const std::string binary = std::string(TRELVIK_BINARY_DIR) + "/trelvik";
    const std::string recorder = std::string(TRELVIK_BINARY_DIR) + "/libtrelvik_line_recorder.so";
    const fs::path base = fs::temp_directory_path() / ("trelvik-bench-line-" + std::to_string(lpm));
    const std::string mine(mode);
    const std::unique_ptr<Pty> pty = mine == "recording" ? std::make_unique<Pty>() : nullptr;
    const std::string port = pty ? pty->device : benchPort();
    if (port.empty()) {
        state.SkipWithError(
            "TRELVIK_BENCH_PORT names no serial port to key (its DTR and RTS "
            "are switched)");
        for (auto _ : state) {
        }
        return;
    }
    Record record;
    std::vector<Edge> ideal;
    long logged = 0;
    for (auto _ : state) {
        // The ideal: the same script on the simulated clock.
        const fs::path simStation = makeStation(base / "sim", lpm);
        fs::create_directories(simStation / "snaps");
        std::ofstream(simStation / "script.txt") << SCRIPT;
        run(simStation,
            {binary, "--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
             "script.txt", "--snap-dir", "snaps"},
            {});
        ideal = idealEdges(simStation / "snaps" / "keying.tsv");

        const fs::path station = makeStation(base / "real", lpm);
        fs::create_directories(station / "snaps");
        std::ofstream(station / "script.txt") << SCRIPT;
        const fs::path recordFile = station / "line.tsv";
        std::vector<std::string> environment = {"LD_PRELOAD=" + recorder,
                                                "TRELVIK_LINE_RECORD=" + recordFile.string()};
        if (mine == "recording") environment.push_back("TRELVIK_LINE_FAKE=1");
        if (mine == "stalls") {
            environment.push_back("TRELVIK_LINE_STALLS=" + std::to_string(lpm));
            environment.push_back("TRELVIK_LINE_COMPETE=1");
        }
        // The tests that key the port take this lock too: wait for them rather than fail. A
        // program that holds the port without it (another trelvik, a test) is waited out too,
        // a few times: the run then keyed nothing.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (attempt > 0) sleep(5);
            const int lock =
                ::open((fs::temp_directory_path() / "trelvik-serial-test.lock").c_str(),
                       O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (lock >= 0) ::flock(lock, LOCK_EX);
            run(station,
                {binary, "--frontend", "headless", "--com1", port, "--script", "script.txt",
                 "--snap-dir", "snaps"},
                environment);
            if (lock >= 0) ::close(lock);
            record = lineRecord(recordFile);
            if (record.edges.size() >= 100) break;
            fs::remove(station / "ms-log.txt");
        }
        logged = loggedStalls(station / "ms-log.txt");
    }
    if (ideal.size() < 100) {
        state.SkipWithError(
            ("the simulated run keyed only " + std::to_string(ideal.size()) + " edges").c_str());
        return;
    }
    if (record.edges.size() < 100) {
        state.SkipWithError(("the line saw only " + std::to_string(record.edges.size()) +
                             " edges (is " + port + " free and keyable?)")
                                .c_str());
        return;
    }
    // One transmission: up to the first pause longer than a second (a receive period).
    const auto firstTransmission = [](std::vector<Edge>& edges) {
        for (std::size_t i = 1; i < edges.size(); ++i) {
            if (edges[i].micros - edges[i - 1].micros > 1000000) {
                edges.resize(i);
                return;
            }
        }
    };
    firstTransmission(record.edges);
    firstTransmission(ideal);
    const std::size_t n = std::min(record.edges.size(), ideal.size());
    const std::int64_t dot = 6000000 / lpm;
    const std::int64_t idDot = 6000000 / 120;
    std::vector<double> errors;
    Damage damage;
    long injected = 0;
    std::size_t sleep = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Edge& real = record.edges[i];
        if (real.stallBefore > 0) ++injected;
        if (real.stallAfter > 0) ++injected;
        errors.push_back(static_cast<double>((real.micros - record.edges[0].micros) -
                                             (ideal[i].micros - ideal[0].micros)));
        if (i + 1 == n) break;
        const Edge& next = record.edges[i + 1];
        // The keying thread's last sleep before the closing edge.
        Sleep last;
        for (; sleep < record.sleeps.size() && record.sleeps[sleep].woke <= next.micros; ++sleep) {
            if (record.sleeps[sleep].woke > real.micros) last = record.sleeps[sleep];
        }
        const std::int64_t want = ideal[i + 1].micros - ideal[i].micros;
        const std::int64_t unit = want <= 7 * dot ? dot : idDot;
        const bool slept = last.woke != 0;
        const Stretch stretch{want,
                              next.micros - real.micros,
                              unit,
                              next.stallBefore + real.stallAfter,
                              real.returned - real.micros,
                              slept ? last.wake - real.micros : 0,
                              slept ? last.woke - real.micros : 0};
        const Blame blame = blameFor(stretch);
        damage.add(blame);
        if (blame == Blame::PROGRAM && std::getenv("TRELVIK_BENCH_SHOW_DAMAGED") != nullptr) {
            std::fprintf(stderr,
                         "damaged %s at edge %zu: want %lld got %lld us (dot %lld), write "
                         "returned at %lld, last sleep to %lld woke at %lld\n",
                         real.down ? "mark" : "gap", i, static_cast<long long>(want),
                         static_cast<long long>(stretch.got), static_cast<long long>(unit),
                         static_cast<long long>(stretch.openingWrite),
                         static_cast<long long>(stretch.wake),
                         static_cast<long long>(stretch.woke));
        }
    }
    // The timelines are put together where they agree best (the first edge itself may be late).
    std::vector<double> ordered = errors;
    std::nth_element(ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(n / 2),
                     ordered.end());
    const double origin = ordered[n / 2];
    for (double& e : errors) e -= origin;
    const double drift = errors.back();
    for (double& e : errors) e = std::fabs(e);
    std::sort(errors.begin(), errors.end());
    const double wall = static_cast<double>(record.lastWall - record.firstWall);
    state.counters["edges"] = static_cast<double>(n);
    state.counters["edges_missing"] =
        std::fabs(static_cast<double>(record.edges.size()) - static_cast<double>(ideal.size()));
    state.counters["median_us"] = errors[n / 2];
    state.counters["p99_us"] = errors[n * 99 / 100];
    state.counters["max_us"] = errors.back();
    state.counters["drift_us"] = drift;
    state.counters["damaged"] = static_cast<double>(damage.total);
    state.counters["damaged_by_injected"] = static_cast<double>(damage.injected);
    state.counters["damaged_by_machine"] = static_cast<double>(damage.machine);
    state.counters["damaged_by_program"] = static_cast<double>(damage.program);
    state.counters["stalls_injected"] = static_cast<double>(injected);
    state.counters["stalls_logged"] = static_cast<double>(logged);
    state.counters["cpu_pct"] =
        wall > 0 ? 100.0 * static_cast<double>(record.lastThread - record.firstThread) / wall : 0;
}

void recording(benchmark::State& state) {
    keyAPeriod(state, "recording");
}
void realPort(benchmark::State& state) {
    keyAPeriod(state, "port");
}
void withStalls(benchmark::State& state) {
    keyAPeriod(state, "stalls");
}

// What the machine itself does to a thread that never sleeps: a real-time thread (where
// allowed) reads the clock for 15 s and counts the gaps between two readings. A gap longer than
// half a dot damages an element whatever a keyer does; the cases above are read against it.
void machineStalls(benchmark::State& state) {
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    long over100 = 0, over300 = 0, over500 = 0, over1000 = 0;
    std::int64_t longest = 0;
    const auto micros = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    };
    for (auto _ : state) {
        const std::int64_t end = micros() + 15000000;
        for (std::int64_t last = micros(), now = last; now < end; last = now) {
            now = micros();
            const std::int64_t gap = now - last;
            over100 += gap > 100;
            over300 += gap > 300;
            over500 += gap > 500;
            over1000 += gap > 1000;
            longest = std::max(longest, gap);
        }
    }
    priority.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &priority);
    state.counters["real_time"] = realTime ? 1 : 0;
    state.counters["gaps_over_100us"] = static_cast<double>(over100);
    state.counters["gaps_over_300us"] = static_cast<double>(over300);
    state.counters["gaps_over_500us"] = static_cast<double>(over500);
    state.counters["gaps_over_1ms"] = static_cast<double>(over1000);
    state.counters["longest_us"] = static_cast<double>(longest);
}

void speeds(benchmark::internal::Benchmark* b) {
    for (int lpm : {1000, 3000, 6000, 9999}) b->Arg(lpm);
    b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(recording)->Apply(speeds);
BENCHMARK(realPort)->Apply(speeds);
BENCHMARK(withStalls)->Apply(speeds);
BENCHMARK(machineStalls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
