// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/files/replacement_file.h"
#include "platform/pc/run_time_error.h"
#include "testing/isolated_run.h"
#include "testing/temporary_files.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// These tests exercise the file layer on a real temporary folder: finding names, bounded reads,
// atomic saves, appends, and the clean-up of temporary files left by killed saves. Each test gets
// an empty folder of its own, fills it with make() or with links and FIFOs, calls the layer, and
// then checks both the returned error number and what is left on disk. Calls that could block on a
// FIFO run in a child process. A write failure switched on by injectWriteFailure stays on across
// calls until it is set back to 0, so the teardown clears it. The errno table at the end needs no
// folder.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart. Clearing the folder first removes
        // what an interrupted run under the same id may have left.
        dir_ = fs::temp_directory_path() /
               ("trelvik-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // An ASSERT that fails leaves the test body early, possibly with the injected failure
        // still on; it would then spoil the saves of the tests that follow.
        injectWriteFailure(0);
        fs::remove_all(dir_);
    }
    // Writes through a plain stream, so preparing a file does not depend on the layer being
    // tested.
    void make(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    // EXPECT is used because ASSERT cannot return from a function that has a value. After a failed
    // read the test goes on with whatever text holds.
    std::string contents(const fs::path& path) {
        std::string text;
        EXPECT_EQ(readWholeFile(path, text), 0) << path;
        return text;
    }
    fs::path dir_;
};

TEST_F(FilesTest, FindFileIgnoresCaseAndPrefersExactMatch) {
    make("MS-SKEDS.TXT", "a");
    make("msdata/Jan2026.TXT", "b");
    // The answer carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(findFile(dir_, "ms-skeds.txt"), dir_ / "MS-SKEDS.TXT");
    // Case is ignored in each part of the path: MSDATA finds msdata, and jan2026.txt finds
    // Jan2026.TXT.
    EXPECT_EQ(findFile(dir_, "MSDATA/jan2026.txt"), dir_ / "msdata" / "Jan2026.TXT");
    EXPECT_FALSE(findFile(dir_, "ms-sked.bak").has_value());
    EXPECT_FALSE(findFile(dir_, "").has_value());
    // Two names that differ only in case now stand side by side, which needs a case-sensitive file
    // system. The exact spelling has to decide between them.
    make("setup.par", "lower");
    make("SETUP.PAR", "upper");
    EXPECT_EQ(findFile(dir_, "SETUP.PAR"), dir_ / "SETUP.PAR");
    EXPECT_EQ(findFile(dir_, "setup.par"), dir_ / "setup.par");
}

TEST_F(FilesTest, ResolveFileInTheCurrentFolder) {
    make("EURO.DAT", "x");
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(resolveFile("euro.dat"), fs::path("EURO.DAT"));
    // A name with no match comes back as given, so a caller can use it to create the file.
    EXPECT_EQ(resolveFile("new.txt"), fs::path("new.txt"));
    // The current folder is shared by the whole program, and dir_ is about to be deleted, so the
    // old one is restored.
    fs::current_path(before);
}

TEST_F(FilesTest, ReadMissingAndFolderGiveClassicNumbers) {
    std::string text = "kept";
    EXPECT_EQ(readWholeFile(dir_ / "none", text), ERR_FILE_NOT_FOUND);
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(readWholeFile(dir_, text), ERR_INPUT_PAST_END) << "a folder is no file to read";
    // For a read, a missing parent folder counts as file not found; the writes in the next test
    // report path not found for it.
    EXPECT_EQ(readWholeFile(dir_ / "none" / "deeper", text), ERR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, AtomicWriteReplacesWholeOrLeavesOldFile) {
    const fs::path file = dir_ / "MS-SKEDS.TXT";
    ASSERT_EQ(writeFileAtomically(file, "old\r\n"), 0);
    EXPECT_EQ(contents(file), "old\r\n");
    // The failure covers both the rewrite and the append below, until it is switched off with 0.
    injectWriteFailure(ENOSPC);
    EXPECT_EQ(writeFileAtomically(file, "new contents\r\n"), ERR_DISK_FULL);
    EXPECT_EQ(contents(file), "old\r\n");
    EXPECT_EQ(test::temporaryFilesIn(dir_), std::vector<std::string>{})
        << "no temporary file is left behind";
    EXPECT_EQ(appendToFile(file, "more"), ERR_DISK_FULL);
    EXPECT_EQ(contents(file), "old\r\n");
    injectWriteFailure(0);
    ASSERT_EQ(writeFileAtomically(file, "new\r\n"), 0);
    EXPECT_EQ(contents(file), "new\r\n");
    EXPECT_EQ(writeFileAtomically(dir_ / "missing" / "x.txt", "x"), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(appendToFile(dir_ / "missing" / "x.txt", "x"), ERR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, AppendAddsAtTheEnd) {
    const fs::path log = dir_ / "ms-log.txt";
    // The log does not exist yet: the first append creates it.
    ASSERT_EQ(appendToFile(log, "one\r\n"), 0);
    ASSERT_EQ(appendToFile(log, "two\r\n"), 0);
    EXPECT_EQ(contents(log), "one\r\ntwo\r\n");
}

TEST_F(FilesTest, ReadsStopAtTheirBoundAndNeverBlock) {
    make("small.txt", std::string(100, 'x'));
    std::string text;
    std::string why;
    // The bound is inclusive: 100 bytes pass with a limit of 100, and the same file is refused
    // with a limit of 99.
    EXPECT_EQ(readWholeFile(dir_ / "small.txt", text, 100), 0);
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(readWholeFile(dir_ / "small.txt", text, 99, &why), ERR_INPUT_PAST_END);
    EXPECT_EQ(why, "it is larger than 99 bytes");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    // Opening a FIFO to read normally waits for a writer, and there is none. In a child process
    // such a wait fails the case instead of hanging the program.
    const std::string answer = test::runIsolated([&] {
        std::string read;
        std::string reason;
        const int error = readWholeFile(dir_ / "fifo", read, 100, &reason);
        return std::to_string(error) + " " + reason;
    });
    EXPECT_EQ(answer, "62 it is a device or a pipe, not a file");
    fs::create_symlink("/dev/zero", dir_ / "zero");
    // /dev/zero never reaches an end, so a read that went on until end of file would not return.
    EXPECT_EQ(readWholeFile(dir_ / "zero", text, 1 << 20, &why), ERR_INPUT_PAST_END);
    EXPECT_EQ(readWholeFile(dir_, text, 100, &why), ERR_INPUT_PAST_END);
    EXPECT_EQ(why, "it is a folder, not a file");
}

TEST_F(FilesTest, TextReadsDropALeadingByteOrderMarkOnly) {
    // The J after the first mark is no hexadecimal digit, so it ends the \xBF escape; a digit or a
    // letter from A to F there would be taken into the escape. The second mark stands at the end
    // and has to survive.
    make("marked.txt", "\xEF\xBB\xBFJO12AB\r\n\xEF\xBB\xBF");
    std::string text;
    ASSERT_EQ(readTextFile(dir_ / "marked.txt", text, 100), 0);
    EXPECT_EQ(text, "JO12AB\r\n\xEF\xBB\xBF");
    ASSERT_EQ(readWholeFile(dir_ / "marked.txt", text), 0);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << "a whole-file read keeps every byte";
    // Two of the three bytes are no mark, and input shorter than a mark comes back unchanged.
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
}

// Saving through a symbolic link writes the link's target, in the target's folder, and keeps
// the link; the temporary file is never one a link planted under an expected name points to.
TEST_F(FilesTest, SavesGoThroughLinksAndNeverThroughPlantedOnes) {
    make("elsewhere/MS-SKEDS.TXT", "old\r\n");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "linked-folder");
    // The path passes through two links, first the file link and then the linked folder, before it
    // reaches elsewhere/MS-SKEDS.TXT.
    fs::create_symlink("linked-folder/MS-SKEDS.TXT", dir_ / "MS-SKEDS.TXT");
    make("victim", "untouched");
    for (const char* planted :
         {"MS-SKEDS.TXT.tmp", "elsewhere/MS-SKEDS.TXT.tmp", "MS-SKED.BAK.tmp"}) {
        // Each name is a target's name plus ".tmp". A save that opened such a predictable name for
        // writing would follow the link and overwrite victim.
        fs::create_symlink(dir_ / "victim", dir_ / planted);
    }
    ASSERT_EQ(writeFileAtomically(dir_ / "MS-SKEDS.TXT", "new\r\n"), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "MS-SKEDS.TXT")) << "the link is kept";
    EXPECT_EQ(contents(dir_ / "elsewhere" / "MS-SKEDS.TXT"), "new\r\n");
    std::string why;
    ASSERT_EQ(copyFileAtomically(dir_ / "MS-SKEDS.TXT", dir_ / "MS-SKED.BAK", &why), 0) << why;
    EXPECT_EQ(contents(dir_ / "MS-SKED.BAK"), "new\r\n");
    // The copy takes the contents behind the source link, and the new file is a plain one.
    EXPECT_FALSE(fs::is_symlink(dir_ / "MS-SKED.BAK"));
    EXPECT_EQ(contents(dir_ / "victim"), "untouched");
    // A dangling link gets its target made.
    fs::create_symlink("elsewhere/SETUP.PAR", dir_ / "SETUP.PAR");
    ASSERT_EQ(writeFileAtomically(dir_ / "SETUP.PAR", "x"), 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "SETUP.PAR"));
    EXPECT_EQ(contents(dir_ / "elsewhere" / "SETUP.PAR"), "x");
    // A loop of links is refused as write-protected, nothing made.
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    // Cleared so that the text checked below can only come from this call.
    why.clear();
    EXPECT_EQ(writeFileAtomically(dir_ / "loop-a", "x", &why), ERR_PERMISSION_DENIED);
    EXPECT_EQ(why, "Too many levels of symbolic links");
    EXPECT_EQ(test::temporaryFilesIn(dir_),
              (std::vector<std::string>{"MS-SKED.BAK.tmp", "MS-SKEDS.TXT.tmp"}))
        << "only the planted links";
    EXPECT_EQ(test::temporaryFilesIn(dir_ / "elsewhere"),
              std::vector<std::string>{"MS-SKEDS.TXT.tmp"});
}

TEST_F(FilesTest, ARewriteKeepsTheModeAndANewFileFollowsTheUmask) {
    make("SETUP.PAR", "old");
    ::chmod((dir_ / "SETUP.PAR").c_str(), 0640);
    ASSERT_EQ(writeFileAtomically(dir_ / "SETUP.PAR", "new"), 0);
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "SETUP.PAR").c_str(), &info), 0);
    // The save puts a new file in the old one's place, so the old permissions have to be carried
    // over. The mask strips the file type bits from st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // With this umask a new file gets 0666 without 022, which is 0644. The umask is shared by the
    // whole process, so the previous one is put back afterwards.
    const mode_t old = ::umask(022);
    ASSERT_EQ(writeFileAtomically(dir_ / "MS-SKEDS.TXT", "new"), 0);
    ::umask(old);
    ASSERT_EQ(::stat((dir_ / "MS-SKEDS.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "not mkstemp's 0600";
}

// Whatever is in the way of a save (a folder, a FIFO, a device, a link to itself) is no place
// to save to: the write-protect case, nothing replaced, nothing left behind, and a FIFO never
// blocks.
TEST_F(FilesTest, SavesAndAppendsRefuseWhatIsNoPlainFile) {
    fs::create_directory(dir_ / "ms-log.txt");
    ASSERT_EQ(::mkfifo((dir_ / "MS-SKEDS.TXT").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir_ / "SETUP.PAR");
    fs::create_symlink("trelvik.adi", dir_ / "trelvik.adi");
    for (const char* name : {"ms-log.txt", "MS-SKEDS.TXT", "SETUP.PAR", "trelvik.adi"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name;
        // The append runs in a child because opening a FIFO to write can wait for a reader.
        EXPECT_EQ(test::runIsolated([&] { return std::to_string(appendToFile(path, "x")); }),
                  std::to_string(ERR_PERMISSION_DENIED));
        EXPECT_EQ(writeFileAtomically(path, "x"), ERR_PERMISSION_DENIED);
        std::error_code ec;
        // Following the link to itself is an error; the error_code overload returns false for it
        // where the other would throw.
        EXPECT_FALSE(fs::is_regular_file(path, ec));
    }
    EXPECT_EQ(test::temporaryFilesIn(dir_), std::vector<std::string>{});
}

// A save killed before its rename leaves its temporary file; the next run removes it, but
// never one a running save holds, a link of that name, or a file not named as ours.
TEST_F(FilesTest, StaleTemporaryFilesAreRemovedAndNoOtherFiles) {
    // The pattern is the target's name, ".trelvik-", six characters and ".tmp". "Ab3dE9" fits;
    // "short" has only five characters, so that file must stay.
    make("MS-SKEDS.TXT.trelvik-Ab3dE9.tmp", "complete but never renamed");
    make("notes.tmp", "the operator's");
    make("MS-SKEDS.TXT.trelvik-short.tmp", "not our pattern");
    fs::create_symlink(dir_ / "notes.tmp", dir_ / "SETUP.PAR.trelvik-Zz9999.tmp");
    // This object holds its temporary file open to the clean-up below, standing in for a save
    // still in progress.
    ReplacementFile inUse(dir_ / "SETUP.PAR");
    ASSERT_FALSE(inUse.failed());
    EXPECT_TRUE(isReplacementTemporaryName(inUse.temporary().filename().string()));
    EXPECT_EQ(removeStaleTemporaryFiles(dir_), 1);
    std::vector<std::string> kept{"MS-SKEDS.TXT.trelvik-short.tmp",
                                  inUse.temporary().filename().string(),
                                  "SETUP.PAR.trelvik-Zz9999.tmp", "notes.tmp"};
    // The name of the file in use is chosen at run time, so its place in the expected list is only
    // known after sorting.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(test::temporaryFilesIn(dir_), kept);
    ASSERT_EQ(inUse.write("done"), 0);
    // Committing after the clean-up shows that the running save's file was really left alone and
    // can still become SETUP.PAR.
    ASSERT_EQ(inUse.commit(), 0);
    EXPECT_EQ(contents(dir_ / "SETUP.PAR"), "done");
    EXPECT_EQ(contents(dir_ / "notes.tmp"), "the operator's");
}

// A save through a link leaves its temporary file beside the link's target: that one goes
// too, but nothing else of ours in that other folder.
TEST_F(FilesTest, StaleTemporaryFilesOfLinkedFilesAreRemovedBesideTheirTargets) {
    make("shared/MS-SKEDS.TXT", "the skeds");
    make("shared/MS-SKEDS.TXT.trelvik-Ab3dE9.tmp", "a killed save through the link");
    make("shared/SETUP.PAR.trelvik-Cd4eF0.tmp", "another station's");
    fs::create_symlink("shared/MS-SKEDS.TXT", dir_ / "MS-SKEDS.TXT");
    // Only MS-SKEDS.TXT is linked from dir_, so only its leftover in shared is removed; the one
    // for SETUP.PAR belongs to a file this folder does not link to.
    EXPECT_EQ(removeStaleTemporaryFiles(dir_), 1);
    EXPECT_EQ(test::temporaryFilesIn(dir_ / "shared"),
              std::vector<std::string>{"SETUP.PAR.trelvik-Cd4eF0.tmp"});
    EXPECT_EQ(contents(dir_ / "MS-SKEDS.TXT"), "the skeds");
}

TEST(ClassicErrorForErrno, Table) {
    struct Case {
        int errnoValue;
        int classic;
    };
    // The classic numbers are written out instead of using the ERR_ names, so a changed constant
    // would be noticed. Several errno values share a number: EACCES, EROFS and EPERM all give 70.
    for (const Case& c : {Case{0, 0}, Case{ENOENT, 53}, Case{EACCES, 70}, Case{EROFS, 70},
                          Case{EPERM, 70}, Case{ENOSPC, 61}, Case{EIO, 72}, Case{ENOTDIR, 76},
                          Case{ENXIO, 71}, Case{ENODEV, 71}, Case{EISDIR, 75}, Case{EMFILE, 75}}) {
        EXPECT_EQ(classicErrorForErrno(c.errnoValue), c.classic) << c.errnoValue;
    }
}

}  // namespace
}  // namespace trelvik
