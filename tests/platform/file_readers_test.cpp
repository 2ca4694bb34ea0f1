// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader of the station folder against what a careless or unlucky station leaves in a
// file's place: a folder, a FIFO, a link to /dev/zero or to itself, a file far too large, and a
// text saved with a UTF-8 byte-order mark. The first five are the reader's missing or damaged case
// (and never hang or exhaust memory); the mark is not part of the text. Each reader runs in a child
// process, so a read that blocks or crashes fails its case instead of the test program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "displays/measured_data_files.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/select/front_end_choice.h"
#include "platform/pc/options.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"
#include "propagation/shower_files.h"
#include "skeds/sked_file.h"
#include "station/setup_par_file.h"
#include "station/trelvik_conf.h"
#include "testing/file_bytes.h"
#include "testing/isolated_run.h"
#include "ui/console.h"
#include "ui/help_pager.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// The tests cross each reader of the station folder with each kind of bad file. readers() lists
// the readers, and each entry can make a good file and read a folder, answering with a short
// string: "read " plus the first thing read, "damaged", or some other text for an unexpected
// error. The tests build a fresh folder for each case, run the read in a child process through
// runIsolated, and compare only the returned string. Loaders that report through an ErrorHandler
// get a RecordingHandler, whose outcome() turns the reports into that same wording. Good shower,
// count and help files come from the source tree's data folder.
const fs::path DATA = TRELVIK_SOURCE_DIR "/data";
// These three bytes are U+FEFF in UTF-8. A reader that kept them would see them glued to its first
// field or keyword.
constexpr const char* BOM = "\xEF\xBB\xBF";

// Takes the reports; "end" cases end the read as the program's handler does.
class RecordingHandler : public ErrorHandler {
  public:
    // The report is recorded before anything is thrown, so outcome() still knows it after the load
    // has been cut short. Both "file not found" and "input past end" count as the damaged case,
    // stored with the file kind current at that moment; other numbers are kept apart.
    void handleRunTimeError(int errorNumber) override {
        if (errorNumber == ERR_FILE_NOT_FOUND || errorNumber == ERR_INPUT_PAST_END) {
            damagedKinds.push_back(missingFileKind);
        } else {
            others.push_back(errorNumber);
        }
        // For kinds other than FILE_KIND_MSDATA control does not go back to the loader, so a
        // caller using this handler has to catch EndAtOnce.
        if (missingFileKind != FILE_KIND_MSDATA) throw EndAtOnce{};
    }
    // An unexpected error number outranks a damaged report, and only the first report of either
    // sort is shown. An empty result means nothing was reported. A damaged report for another kind
    // yields a longer text, so it does not pass the comparison with plain "damaged".
    std::string outcome(std::int16_t kind) const {
        if (!others.empty()) return "error " + std::to_string(others.front());
        if (damagedKinds.empty()) return "";
        return damagedKinds.front() == kind
                   ? "damaged"
                   : "damaged, kind " + std::to_string(damagedKinds.front());
    }
    std::vector<std::int16_t> damagedKinds;
    std::vector<int> others;
};

// One row of the table that both tests walk through. The answer is a string because it has to come
// back from the child process that runs read.
struct Reader {
    const char* name;
    // The path may include a subfolder, as in "msdata/per26.m"; folderFor creates that part.
    const char* file;                         // in the folder: the file the case replaces
    std::function<std::string()> validBytes;  // a good file of the kind
    // Reads in folder (the current folder); "damaged" for the missing or damaged case, else
    // "read " and what was read first.
    std::function<std::string(const fs::path&)> read;
};

// The good SETUP.PAR is produced by the program's own save, so it follows the current file format.
// The call is set because the "parsetup start" reader recognises a damaged file by finding the
// default call; the good file must therefore carry a different one.
std::string stationBytes() {
    const fs::path scratch = fs::temp_directory_path() / ("readers-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    StationParameters station = setupDefaults();
    station.myCall = "OH2XYZ";
    saveStationParameters(station, scratch);
    std::string bytes = test::fileBytes(scratch / "SETUP.PAR");
    fs::remove_all(scratch);
    return bytes;
}

// The regional table or the major showers of a northern station, read from folder.
ShowerTables loadShowers(const fs::path& folder, bool major, ErrorHandler& errors) {
    // EndAtOnce is swallowed here since the handler has already noted the reason. The tables may
    // then be incomplete or empty, so callers ask errors.outcome() before they index into them.
    ShowerTables tables;
    tables.dataDirectory = folder;
    StationParameters station;
    station.latitudeDeg = 52.0f;
    try {
        if (major) {
            loadMajorShowerFiles(tables, station, errors);
        } else {
            loadRegionalTable(tables, station, errors);
        }
    } catch (const EndAtOnce&) {
    }
    return tables;
}

// The list is built anew on each call. Its lambdas hold what they need by value, so they remain
// usable after this function and its loop have ended.
std::vector<Reader> readers() {
    std::vector<Reader> list;
    list.push_back({"trelvik start-up", "SETUP.PAR", stationBytes, [](const fs::path& folder) {
                        StationParameters station;
                        RecordingHandler errors;
                        try {
                            loadStationParameters(station, errors, folder);
                        } catch (const EndAtOnce&) {
                        }
                        // No report means the load went through, and the call from the file
                        // becomes the answer: "read OH2XYZ" for the bytes from stationBytes().
                        const std::string bad = errors.outcome(FILE_KIND_SETUP);
                        return bad.empty() ? "read " + station.myCall : bad;
                    }});
    list.push_back({"parsetup start", "SETUP.PAR", stationBytes, [](const fs::path& folder) {
                        StationParameters station;
                        // A non-zero number becomes "error n", which neither test accepts. A
                        // damaged file is expected to return 0 here and show itself only through
                        // the default call.
                        const int error = readStationParametersForSetup(station, folder);
                        if (error != 0) return "error " + std::to_string(error);
                        // Missing or damaged: the setup program starts from its defaults.
                        return station.myCall == setupDefaults().myCall ? std::string("damaged")
                                                                        : "read " + station.myCall;
                    }});
    list.push_back(
        {"sked editor's station fields", "SETUP.PAR", stationBytes, [](const fs::path& folder) {
             SkedEditorStationFields fields;
             const int error = readSkedEditorStationFields(fields, folder);
             // This function returns its error instead of using a handler, so the two numbers that
             // RecordingHandler treats as damaged are folded together by hand.
             if (error == ERR_FILE_NOT_FOUND || error == ERR_INPUT_PAST_END) {
                 return std::string("damaged");
             }
             if (error != 0) return "error " + std::to_string(error);
             return "read " + fields.myCall;
         }});
    list.push_back(
        {"sked file", "MS-SKEDS.TXT",
         [] { return std::string("\"24-12.0100\",\"EARLY\",\"144\",1000,1000,\"A\",\"\"\r\n"); },
         [](const fs::path& folder) {
             SkedList skeds;
             const SkedLoadReport report = loadSkedFile(skeds, folder);
             // Only these two results stand for a missing or damaged file. Any other failure is
             // answered with its description, so a failed comparison shows what the loader
             // objected to.
             if (report.result == SkedLoadResult::MISSING ||
                 report.result == SkedLoadResult::UNREADABLE) {
                 return std::string("damaged");
             }
             if (report.result != SkedLoadResult::LOADED) {
                 return describeSkedLoadFailure(report);
             }
             return "read " + skeds.skeds.at(0).dateTime;
         }});
    list.push_back({"regional shower table", "EURO.DAT",
                    [] { return test::fileBytes(DATA / "EURO.DAT"); },
                    [](const fs::path& folder) {
                        RecordingHandler errors;
                        const ShowerTables tables = loadShowers(folder, false, errors);
                        const std::string bad = errors.outcome(FILE_KIND_SHOWER_LIST);
                        return bad.empty() ? "read " + tables.regionalRows.at(0).name : bad;
                    }});
    // One pass for each file of the pair. The lambdas copy the pointer file, which stays valid
    // because it points to a string literal.
    for (const char* file : {"peakdatn.dat", "zhrdatan.dat"}) {
        const bool peaks = file[0] == 'p';
        list.push_back({peaks ? "shower peaks" : "rate history", file,
                        [file] { return test::fileBytes(DATA / file); },
                        [peaks](const fs::path& folder) {
                            // The other file of the pair stays good.
                            const char* other = peaks ? "zhrdatan.dat" : "peakdatn.dat";
                            // Without the second file the load could fail for the wrong reason. A
                            // copy already in the folder is left alone instead of raising an
                            // error.
                            fs::copy_file(DATA / other, folder / other,
                                          fs::copy_options::skip_existing);
                            RecordingHandler errors;
                            const ShowerTables tables = loadShowers(folder, true, errors);
                            // The report has to name the file that was replaced: a complaint about
                            // its partner would come out as "damaged, kind n" and fail the case.
                            const std::string bad =
                                errors.outcome(peaks ? FILE_KIND_PEAKDAT : FILE_KIND_ZHRDATA);
                            if (!bad.empty()) return bad;
                            // The answer combines the first shower's name with the first history
                            // value, so a byte-order mark that upset the start of either one would
                            // change it.
                            return "read " + tables.majorShowers.at(0).name + " " +
                                   std::to_string(tables.zhrHistory[0][0]);
                        }});
    }
    list.push_back({"measured counts", "msdata/per26.m",
                    [] { return test::fileBytes(DATA / "msdata/per26.m"); },
                    [](const fs::path& folder) {
                        std::string contents;
                        // The function gets the station folder and the bare file name, while the
                        // test places the file under msdata.
                        if (!readMeasuredDataFile(folder, "per26.m", contents)) {
                            return std::string("damaged");
                        }
                        // Eight bytes are enough to expose a mark that was left in, as it would
                        // take up the first three.
                        return "read " + contents.substr(0, 8);
                    }});
    list.push_back({"help text", "README43", [] { return test::fileBytes(DATA / "README43"); },
                    [](const fs::path& folder) {
                        // The current folder belongs to the whole process; because the read runs
                        // in a child, the test program's own folder does not change.
                        fs::current_path(folder);  // the help texts are looked for here first
                        SimulatedClock clock(0);
                        std::vector<ScriptStep> steps;
                        std::string error;
                        // The script's single Esc gives the pager its key press, so no keyboard is
                        // needed.
                        parseScript("key Esc\n", steps, error);
                        HeadlessFrontEnd frontEnd(std::move(steps), folder.string(), &clock);
                        Pc pc(clock, frontEnd);
                        Console console(pc);
                        showHelpText(console, "README43");
                        std::string row;
                        // The top row is compared as text. The message looked for is 39 characters
                        // long with its leading space, so 40 columns hold all of it.
                        for (int c = 1; c <= 40; ++c)
                            row += static_cast<char>(pc.screen.cell(1, c).character);
                        if (row.starts_with(" README43 is not in the station folder.")) {
                            return std::string("damaged");
                        }
                        return "read " + row;
                    }});
    list.push_back({"headless script", "run.txt", [] { return std::string("type EF2GH\n"); },
                    [](const fs::path& folder) {
                        PlatformOptions options;
                        options.frontEnd = "headless";
                        options.scriptFile = (folder / "run.txt").string();
                        options.snapDir = (folder / "snaps").string();
                        options.clockStartUtcMicros = 0;
                        const FrontEndChoice choice = makeFrontEnd(options);
                        // A script that cannot be used shows as a choice without a front end. The
                        // other answer holds only the front end's name, so the byte-order mark
                        // test shows that a marked script is accepted, not how its first line was
                        // read.
                        if (!choice.frontEnd) return std::string("damaged");
                        return "read " + choice.frontEnd->name();
                    }});
    list.push_back({"station settings", "trelvik.conf",
                    [] { return std::string("frontend = headless\n"); },
                    [](const fs::path& folder) {
                        PlatformOptions options;
                        std::string error;
                        if (!applyStationConfigFile(folder.string(), options, error)) {
                            return std::string("damaged");
                        }
                        // The value comes from the file's first line, where a mark left in place
                        // would become part of the word "frontend".
                        return "read " + options.frontEnd;
                    }});
    return list;
}

// One way to spoil a file. make expects that nothing exists at path yet but that its parent folder
// does.
struct Replacement {
    const char* name;
    // Puts the case at path; valid is a good file of the kind.
    std::function<void(const fs::path& path, const std::string& valid)> make;
};

// The link to itself uses the bare file name as its target, which is resolved from the link's own
// folder and so leads back to the link.
const Replacement REPLACEMENTS[] = {
    {"a folder", [](const fs::path& p, const std::string&) { fs::create_directory(p); }},
    {"a FIFO", [](const fs::path& p, const std::string&) { ::mkfifo(p.c_str(), 0644); }},
    {"a link to /dev/zero",
     [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); }},
    {"a link to itself",
     [](const fs::path& p, const std::string&) { fs::create_symlink(p.filename(), p); }},
    {"a file of 20 MB",
     [](const fs::path& p, const std::string& valid) {
         // The valid start matters: a reader that took only the beginning of the file would answer
         // "read" and fail the case. The size becomes 20 * 1,048,576 = 20,971,520 bytes.
         test::writeFileBytes(p, valid);
         fs::resize_file(p, std::uintmax_t{20} << 20);  // the good start, then zeros
     }},
};

// Gives each test its own root folder, under which every case gets a separate subfolder. Removing
// the tree deletes the links themselves, not what they point to.
class FileReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/trelvik-readers-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    // A fresh folder with the reader's file made by make (nothing else of the kind).
    fs::path folderFor(const Reader& reader, const std::string& caseName) {
        // A slash in the case name splits the path: "a link to /dev/zero" ends in nested folders
        // dev and zero, which create_directories makes as well.
        fs::path folder = root_ / (std::string(reader.name) + " - " + caseName);
        // Only the parent of the file is created. The file's own place stays empty for the caller
        // to fill.
        fs::create_directories((folder / reader.file).parent_path());
        return folder;
    }
    fs::path root_;
};

TEST_F(FileReaders, WhatIsNoFileIsTheMissingOrDamagedCase) {
    for (const Reader& reader : readers()) {
        const std::string valid = reader.validBytes();
        {
            const fs::path folder = folderFor(reader, "good");
            test::writeFileBytes(folder / reader.file, valid);
            // This is the control: it shows that "damaged" below is caused by the replacement and
            // is not what the reader answers to everything.
            EXPECT_TRUE(test::runIsolated([&] { return reader.read(folder); }).starts_with("read "))
                << reader.name << ": the good file is read";
        }
        for (const Replacement& replacement : REPLACEMENTS) {
            SCOPED_TRACE(std::string(reader.name) + " with " + replacement.name);
            const fs::path folder = folderFor(reader, replacement.name);
            replacement.make(folder / reader.file, valid);
            // The whole string must match, so "error 70" or a report for another kind fails just
            // as a successful read does.
            EXPECT_EQ(test::runIsolated([&] { return reader.read(folder); }), "damaged");
        }
    }
}

TEST_F(FileReaders, AByteOrderMarkIsNotPartOfTheText) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        const std::string valid = reader.validBytes();
        const fs::path plain = folderFor(reader, "plain");
        const fs::path marked = folderFor(reader, "marked");
        test::writeFileBytes(plain / reader.file, valid);
        test::writeFileBytes(marked / reader.file, BOM + valid);
        // The unmarked file sets the expected answer, so no reader's first item has to be spelled
        // out here.
        const std::string expected = test::runIsolated([&] { return reader.read(plain); });
        // If both reads came back "damaged" they would be equal too; this check rules that out
        // before the comparison.
        ASSERT_TRUE(expected.starts_with("read ")) << expected;
        EXPECT_EQ(test::runIsolated([&] { return reader.read(marked); }), expected);
    }
}

}  // namespace
}  // namespace trelvik
