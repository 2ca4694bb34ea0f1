// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/help_pager.h"

#include <algorithm>
#include <system_error>

#include "platform/files/files.h"
#include "platform/input/key_codes.h"
#include "ui/console.h"

namespace trelvik {

namespace {

// Reads a help text whole, cuts it into lines of at most 80 characters and pages through them
// until Esc. The path comes from helpTextPath and the lines from pagerLines; after that the only
// paging state is the index of the top line, which keys change and drawPage turns into 24 text
// rows and a status row.
constexpr int TEXT_ROWS = 24;
constexpr int STATUS_ROW = 25;
constexpr int WIDTH = 80;
// The longest help text is some tens of kilobytes.
constexpr std::size_t HELP_TEXT_LIMIT = std::size_t{4} << 20;

// Goes two levels up from the running binary, so /opt/x/build/prog gives /opt/x/data. An empty
// path means the link could not be read; whether the folder exists is not checked here.
std::filesystem::path programDataFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().parent_path() / "data";
}

void drawPage(Console& console, std::string_view name, const std::vector<std::string>& lines,
              int top) {
    console.setColour(7, 0);
    for (int r = 0; r < TEXT_ROWS; ++r) {
        std::size_t index = static_cast<std::size_t>(top + r);
        std::string text = index < lines.size() ? lines[index] : std::string();
        // Padding to the full width overwrites what the previous page left in this row, so paging
        // needs no clearScreen.
        text.resize(WIDTH, ' ');
        console.locate(r + 1, 1);
        console.print(text);
    }
    int last = std::min(top + TEXT_ROWS, static_cast<int>(lines.size()));
    std::string status = " " + std::string(name) + "   lines " + std::to_string(top + 1) + "-" +
                         std::to_string(last) + " of " + std::to_string(lines.size()) + "   " +
                         static_cast<char>(24) + static_cast<char>(25) +
                         " PgUp PgDn Home End   Esc = back";
    status.resize(WIDTH - 1, ' ');  // the last cell stays free so the screen does not scroll
    console.setColour(0, 3);
    console.locate(STATUS_ROW, 1);
    console.print(status);
    console.setColour(7, 0);
}

}  // namespace

std::filesystem::path helpTextPath(std::string_view name) {
    if (auto here = findFile(".", name)) return *here;
    std::filesystem::path data = programDataFolder();
    if (!data.empty()) {
        if (auto there = findFile(data, name)) return *there;
    }
    return {};
}

std::vector<std::string> pagerLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // CR LF counts as one line end; a lone CR ends a line too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            flush();
            continue;
        }
        if (c == '\n') {
            flush();
            continue;
        }
        if (c == '\t') {
            // At least one blank, then on to the next multiple of 8: length 3 grows to 8, length 8
            // to 16.
            do {
                line += ' ';
            } while (line.size() % 8 != 0);
        } else {
            line += c;
        }
        // Exactly 80 characters stay unfolded, so a line end right after them adds no blank line.
        // A tab at length 80 makes 88, and the 8 left over start the next line.
        while (static_cast<int>(line.size()) > WIDTH) {
            std::string rest = line.substr(WIDTH);
            line.resize(WIDTH);
            flush();
            line = rest;
        }
    }
    if (!line.empty()) flush();
    return lines;
}

void showHelpText(Console& console, std::string_view name) {
    std::filesystem::path path = helpTextPath(name);
    std::string text;
    if (path.empty() || readTextFile(path, text, HELP_TEXT_LIMIT) != 0) {
        console.setColour(7, 0);
        console.clearScreen();
        console.print(" " + std::string(name) + " is not in the station folder.", true);
        console.print(" Hit any key to return.");
        console.waitKey();
        return;
    }
    std::vector<std::string> lines = pagerLines(text);
    int count = static_cast<int>(lines.size());
    // The top index that puts the last line on row 24: 100 lines give 76. A text that fits on one
    // page gives 0 and cannot scroll.
    int lastTop = std::max(0, count - TEXT_ROWS);
    int top = 0;
    console.clearScreen();
    drawPage(console, name, lines, top);
    for (;;) {
        std::string key = console.readKey();
        if (key.empty()) continue;
        int before = top;
        if (key.size() == 1) {
            if (key[0] == KEY_ESCAPE) break;
            if (key[0] == ' ') top += TEXT_ROWS;
        } else if (key.size() == 2 && key[0] == '\0') {
            // The scan code follows a zero character; the cast keeps codes above 127 from
            // comparing as negative.
            switch (static_cast<unsigned char>(key[1])) {
                case SCAN_UP:
                    --top;
                    break;
                case SCAN_DOWN:
                    ++top;
                    break;
                case SCAN_PGUP:
                    top -= TEXT_ROWS;
                    break;
                case SCAN_PGDN:
                    top += TEXT_ROWS;
                    break;
                case SCAN_HOME:
                    top = 0;
                    break;
                case SCAN_END:
                    top = lastTop;
                    break;
                default:
                    break;
            }
        }
        // The keys above may overshoot: PgDn from 70 with lastTop 76 gives 94, brought back to 76
        // here. At either end top then equals before and nothing is redrawn.
        top = std::clamp(top, 0, lastTop);
        if (top != before) drawPage(console, name, lines, top);
    }
    console.setColour(7, 0);
    console.clearScreen();
}

}  // namespace trelvik
