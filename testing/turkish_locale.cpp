// SPDX-License-Identifier: GPL-3.0-or-later

#include "testing/turkish_locale.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <random>
#include <system_error>
#include <vector>

// Puts the whole process into a Turkish locale for the lifetime of one object. The constructor
// first asks the C library for the locale; only if that fails does it have localedef build one in
// a private temporary folder, point LOCPATH there and ask again. A locale that cannot be had is
// recorded as text in problem_, and a non-empty compiled_ tells the destructor that there is a
// folder and a LOCPATH to undo.
extern char** environ;

namespace trelvik::test {

namespace {

constexpr const char* LOCALE_NAME = "tr_TR.UTF-8";

// Runs a program with an argument list (no shell) and waits for it.
void runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    // The pointers lead into args, this function's own copy, which outlives the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return;
    int status = 0;
    // A signal may interrupt the wait, which is then taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

TurkishLocale::TurkishLocale() {
    if (std::setlocale(LC_ALL, LOCALE_NAME) == nullptr) {
        std::random_device seed;
        compiled_ =
            std::filesystem::temp_directory_path() / ("trelvik-locale-" + std::to_string(seed()));
        std::error_code ec;
        std::filesystem::create_directories(compiled_, ec);
        // Whether it worked is seen by the locale itself: localedef also fails on warnings.
        runQuietly({"localedef", "-i", "tr_TR", "-f", "UTF-8", (compiled_ / LOCALE_NAME).string()});
        ::setenv("LOCPATH", compiled_.c_str(), 1);
        if (std::setlocale(LC_ALL, LOCALE_NAME) == nullptr) {
            problem_ = std::string("the locale ") + LOCALE_NAME +
                       " is not installed and localedef could not make it";
            return;
        }
    }
    // setlocale succeeding does not prove the case mapping, so the mapping itself is tried.
    if (std::toupper('i') == 'I') {
        problem_ = std::string("the locale ") + LOCALE_NAME + " maps \"i\" as ASCII does here";
    }
}

TurkishLocale::~TurkishLocale() {
    std::setlocale(LC_ALL, "C");
    if (compiled_.empty()) return;
    ::unsetenv("LOCPATH");
    std::error_code ec;
    std::filesystem::remove_all(compiled_, ec);
}

}  // namespace trelvik::test
