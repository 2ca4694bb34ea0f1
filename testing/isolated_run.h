// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs a piece of a test in a child process, so that a read that blocks for ever or a crash
// fails the test instead of hanging or ending the whole test program. The child's answer comes
// back as text.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// AddressSanitizer's shadow memory cannot live under a data limit. GCC says the sanitizer is
// on with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TRELVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELVIK_ADDRESS_SANITIZER 1
#endif
#endif

namespace trelvik::test {

inline constexpr rlim_t CHILD_DATA_BYTES = rlim_t{1} << 30;

// What work returned, "threw" for an exception, "blocked" when it did not return within the
// alarm, or "died" when it crashed.
inline std::string runIsolated(const std::function<std::string()>& work,
                               unsigned alarmSeconds = 20) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(alarmSeconds);
#ifndef TRELVIK_ADDRESS_SANITIZER
        // A reader without a bound would fill the machine's memory within the alarm.
        const rlimit data{CHILD_DATA_BYTES, CHILD_DATA_BYTES};
        ::setrlimit(RLIMIT_DATA, &data);
#endif
        std::string answer;
        try {
            answer = work();
        } catch (...) {
            answer = "threw";  // never back into the test program's own frames
        }
        std::size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(pipeFds[1], answer.data() + done, answer.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "blocked" : "died";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "died";
    return answer;
}

}  // namespace trelvik::test
