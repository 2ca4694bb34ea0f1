// SPDX-License-Identifier: GPL-3.0-or-later
// trelvik-adif: the ADIF records of an existing ms-log.txt on standard output, one for each run
// that worked a partner, under an ADIF header, so the old log can go into a logging program.

#include <iostream>
#include <string>

#include "logbook/adif_from_ms_log.h"
#include "platform/files/files.h"
#include "platform/pc/program_version.h"

int main(int argc, char** argv) {
    using namespace trelvik;
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << versionText("trelvik-adif");
        return 0;
    }
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cerr << "Usage: trelvik-adif ms-log.txt > old-log.adi\n"
                     "  writes one ADIF record for each run of the log that worked a partner\n"
                     "  --help     this text\n"
                  << versionOptionHelp(13);
        return argc == 2 ? 0 : 2;
    }
    // Decades of contacts; the log may have been saved by an editor with a byte-order mark.
    constexpr std::size_t LOG_LIMIT = std::size_t{64} << 20;
    std::string text;
    std::string why;
    if (readTextFile(argv[1], text, LOG_LIMIT, &why) != 0) {
        std::cerr << "trelvik-adif: " << argv[1] << ": cannot be read (" << why << ")\n";
        return 2;
    }
    std::string out = adifHeader("");
    for (const AdifRecord& record : recordsFromMsLog(text)) out += adifRecordText(record);
    std::cout << out << std::flush;
    return std::cout ? 0 : 2;
}
