// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/log_editor.h"

#include <cstdlib>
#include <sstream>

#include "platform/files/files.h"
#include "platform/pc/pc.h"

namespace trelvik {

namespace {

// Opens the log in a text editor: editorCandidates lists the commands, and runLogEditor tries them
// in turn until one gives a status other than -1. The front end stays suspended across all the
// attempts.
constexpr const char* LOG_FILE = "ms-log.txt";

// Splits at whitespace only, with no regard for quotes; a null or blank text gives an empty list,
// which editorCandidates skips.
std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    if (text == nullptr) return out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> editorCandidates() {
    std::vector<std::vector<std::string>> candidates;
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        std::vector<std::string> command = words(std::getenv(variable));
        if (!command.empty()) candidates.push_back(command);
    }
    candidates.push_back({"nano"});
    candidates.push_back({"vi"});
    return candidates;
}

int runLogEditor(Pc& pc) {
    const std::string file = resolveFile(LOG_FILE).string();
    const bool window = pc.frontEnd.name() == "sdl";
    pc.frontEnd.suspend();
    int status = -1;
    for (const std::vector<std::string>& editor : editorCandidates()) {
        std::vector<std::string> argv;
        if (window) argv = {"x-terminal-emulator", "-e"};
        argv.insert(argv.end(), editor.begin(), editor.end());
        argv.push_back(file);
        status = pc.shell->run(argv);
        // With a window argv[0] is the terminal emulator, so xterm can take its place while -e,
        // the editor and the file stay.
        if (status == -1 && window) {
            argv[0] = "xterm";
            status = pc.shell->run(argv);
        }
        // Even a failing exit status ends the search, so a second editor does not open after one
        // that ran.
        if (status != -1) break;
    }
    pc.frontEnd.resume();
    return status;
}

}  // namespace trelvik
