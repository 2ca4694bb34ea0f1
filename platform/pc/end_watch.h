// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The part the program's guard processes share: a child that learns of the program's end by
// any means (kill -9, a crash, the OOM killer) from a pipe only the program writes to.

#include <sys/types.h>

#include <atomic>
#include <functional>

namespace trelvik {

struct EndWatch {
    pid_t pid = -1;      // the child, -1 where none could be made
    int pipeWrite = -1;  // the program's end of the pipe; its last close is the signal
};

// Forks a child that runs childMain with the pipe's read end; childMain must not return.
EndWatch startEndWatch(const std::function<void(int pipeRead)>& childMain);

// Closes the program's end and reaps the child.
void stopEndWatch(EndWatch& watch);

// In the child: signals for the program's process group are the program's business, so the
// child ends with the program, never before. Async-signal-safe.
void ignoreProgramSignals();

// In the child: the process's name and command line become `name` alone, so that a pattern
// for the program (pkill trelvik, pkill -f trelvik) does not end its guard with it. The name
// holds at most 15 characters. Async-signal-safe.
void nameGuardProcess(const char* name);

// One flag the program shares with its guards (made on first use, so before the first guard
// is started): 1 while the rig has PTT on by the program's command.
std::atomic<int>& sharedPttOnFlag();

// In the child: whether the process is stopped (SIGSTOP, SIGTSTP). Async-signal-safe.
bool processStopped(pid_t pid);

}  // namespace trelvik
