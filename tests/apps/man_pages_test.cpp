// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages of the installed programs: one for each, naming every option its --help
// prints and no other, and formatted by groff without a warning. The bash completions of the
// programs that have one offer the same options.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the programs' documentation against the programs themselves. The tests take the program
// names from a list fixed at build time, run programs and outside tools in a child process through
// runCapturing, and compare options as sets of names that optionNames pulls out of the text. Pages
// are read from the source tree, except that the version in the title line is looked up in the
// page of the build folder. A page without an OPTIONS section stands for a program that reads no
// arguments, and the man page tests then do not run it.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits the comma-separated list: "a,b" gives "a" and "b". An empty list gives no names, which
// the first test refuses, since its loop would otherwise pass without checking anything.
std::vector<std::string> installedApps() {
    std::vector<std::string> apps;
    std::stringstream list(TRELVIK_INSTALLED_APPS);
    for (std::string app; std::getline(list, app, ',');) apps.push_back(app);
    return apps;
}

// Runs argv with standard output and error to a file; the exit status and what was printed.
int runCapturing(std::vector<std::string> argv, std::string& output) {
    // The process id keeps test processes that run at the same time apart; calls within one
    // process follow each other and reuse the name.
    const fs::path file =
        fs::temp_directory_path() / ("trelvik-man-" + std::to_string(::getpid()) + ".txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit leaves the child without running the exit handlers and stream flushes it inherited
        // from the test process.
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(127);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    output = readText(file);
    fs::remove(file);
    // A program ended by a signal has no exit status and gives -1, which no caller takes for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The long options named in text: "--name" in --help, "\-\-name" with roff's minus signs.
std::set<std::string> optionNames(std::string text) {
    // Turns roff's "\-\-help" into "--help", so that one pattern serves both kinds of text.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> names;
    // A hyphen inside a name counts only with a letter or digit after it, so "--help," and
    // "--help=" both give "--help".
    const std::regex option(R"(--[a-z][a-z0-9]*(-[a-z0-9]+)*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
        names.insert(it->str());
    }
    return names;
}

// The page's section from ".SH NAME" to the next ".SH".
std::string section(const std::string& page, const std::string& name) {
    // The newlines on both sides ask for a whole heading line: "FILES" does not match ".SH FILES
    // AND FOLDERS". The result includes the heading, so a section that is there is never empty
    // text.
    const std::size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return {};
    // Searching from start + 1 steps past this heading's own newline; from start it would find
    // itself and cut the section to nothing.
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ManPages, EveryInstalledProgramHasOneWithItsOptions) {
    const std::vector<std::string> apps = installedApps();
    ASSERT_FALSE(apps.empty());
    for (const std::string& app : apps) {
        SCOPED_TRACE(app);
        const fs::path source = fs::path(TRELVIK_SOURCE_DIR) / "docs" / "man" / (app + ".1");
        ASSERT_TRUE(fs::is_regular_file(source)) << "write its man page " << source;
        const std::string page = readText(source);
        // The title writes hyphens the roff way: "trelvik-pings" becomes "TRELVIK\-PINGS".
        std::string upper = std::regex_replace(app, std::regex("-"), "\\-");
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(page.rfind(".TH " + upper + " 1 ", 0), 0u) << "a section 1 page of " << app;
        EXPECT_NE(section(page, "FILES"), "") << "the files it reads and writes";
        EXPECT_NE(section(page, "EXIT STATUS"), "");

        const std::string options = section(page, "OPTIONS");
        if (options.empty()) continue;  // a program that reads no arguments at all
        std::string help;
        ASSERT_EQ(runCapturing({std::string(TRELVIK_BINARY_DIR) + "/" + app, "--help"}, help), 0)
            << help;
        const std::set<std::string> helped = optionNames(help);
        const std::set<std::string> documented = optionNames(options);
        for (const std::string& name : helped) {
            EXPECT_TRUE(documented.count(name)) << source << " does not describe " << name;
        }
        for (const std::string& name : documented) {
            EXPECT_TRUE(helped.count(name))
                << source << " describes " << name << ", which --help does not name";
        }
    }
}

// Every program that reads options states the build's one version: in --version with its name
// and licence, in the --version line of --help, and in the title line of its installed page.
TEST(ManPages, TheProgramsAndTheirPagesStateTheBuildsVersion) {
    const std::string version = TRELVIK_VERSION;
    for (const std::string& app : installedApps()) {
        SCOPED_TRACE(app);
        const std::string built = readText(fs::path(TRELVIK_BINARY_DIR) / "man" / (app + ".1"));
        // A built page that is not there reads as empty text and so fails here too.
        EXPECT_NE(built.substr(0, built.find('\n')).find("\"trelvik " + version + "\""),
                  std::string::npos)
            << "the installed page's title line";
        const std::string page =
            readText(fs::path(TRELVIK_SOURCE_DIR) / "docs" / "man" / (app + ".1"));
        if (section(page, "OPTIONS").empty()) continue;  // reads no arguments

        const std::string program = std::string(TRELVIK_BINARY_DIR) + "/" + app;
        std::string text;
        ASSERT_EQ(runCapturing({program, "--version"}, text), 0) << text;
        EXPECT_EQ(text.rfind(app + " (Trelvik) " + version + "\n", 0), 0u) << text;
        EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
        std::string help;
        ASSERT_EQ(runCapturing({program, "--help"}, help), 0) << help;
        EXPECT_NE(help.find("the version (" + version + ")"), std::string::npos) << help;
    }
}

// What bash offers for "PROGRAM --<TAB>" with the program's completion file loaded.
std::set<std::string> completedOptions(const fs::path& completion, const std::string& app) {
    // $1 is the completion file and $2 the program. "complete -p" prints the registration, such as
    // "complete -F _f app"; the two expansions cut it down to "_f app" and then "_f". The COMP_
    // variables are set as bash sets them with the cursor behind "--", and the function gets the
    // command, the current word and the previous word, as on a real key press.
    const std::string script =
        "source \"$1\" || exit 1\n"
        "spec=$(complete -p \"$2\") || exit 1\n"
        "function=${spec##*-F }; function=${function%% *}\n"
        "COMP_WORDS=(\"$2\" --); COMP_CWORD=1; COMP_LINE=\"$2 --\"; COMP_POINT=${#COMP_LINE}\n"
        "\"$function\" \"$2\" -- \"$2\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    std::string output;
    // The second "bash" becomes $0, which moves the file and the program to $1 and $2.
    EXPECT_EQ(runCapturing({"bash", "-c", script, "bash", completion.string(), app}, output), 0)
        << output;
    std::set<std::string> words;
    std::stringstream lines(output);
    // Error output is captured as well, so a message from the script counts as a word and breaks
    // the comparison. With nothing offered, printf still prints one blank line, which gives an
    // empty word.
    for (std::string word; std::getline(lines, word);) words.insert(word);
    return words;
}

TEST(BashCompletion, OffersTheOptionsOfHelpAndNoOther) {
    const std::vector<std::string> apps = installedApps();
    const fs::path folder = fs::path(TRELVIK_SOURCE_DIR) / "packaging" / "bash-completion";
    int completions = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string app = entry.path().filename().string();
        SCOPED_TRACE(app);
        ++completions;
        ASSERT_NE(std::find(apps.begin(), apps.end(), app), apps.end())
            << entry.path() << " completes no installed program";
        std::string help;
        ASSERT_EQ(runCapturing({std::string(TRELVIK_BINARY_DIR) + "/" + app, "--help"}, help), 0)
            << help;
        EXPECT_EQ(completedOptions(entry.path(), app), optionNames(help));
    }
    // The loop follows the files in the folder, so a folder that lost them would pass without this
    // count.
    EXPECT_GE(completions, 2) << "trelvik and trelvik-pings have a completion";
}

TEST(ManPages, GroffFormatsThemWithoutAWarning) {
    std::string version;
    // A groff that cannot be started gives 127 from the child, which leads to the skip.
    if (runCapturing({"groff", "--version"}, version) != 0) {
        GTEST_SKIP() << "groff is not installed (scripts/install-deps installs man-db)";
    }
    for (const std::string& app : installedApps()) {
        const fs::path source = fs::path(TRELVIK_SOURCE_DIR) / "docs" / "man" / (app + ".1");
        std::string warnings;
        // -ww turns on all warnings and -z drops the formatted page, so what is captured is
        // messages alone. The text is checked besides the status because a warning need not change
        // groff's exit status.
        EXPECT_EQ(runCapturing({"groff", "-man", "-Tutf8", "-ww", "-z", source.string()}, warnings),
                  0);
        EXPECT_EQ(warnings, "") << source;
    }
}

}  // namespace
