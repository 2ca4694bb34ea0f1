#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/run_time_error.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("trelvik-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        injectWriteFailure(0);
        fs::remove_all(dir_);
    }
    void make(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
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
    EXPECT_EQ(findFile(dir_, "ms-skeds.txt"), dir_ / "MS-SKEDS.TXT");
    EXPECT_EQ(findFile(dir_, "MSDATA/jan2026.txt"), dir_ / "msdata" / "Jan2026.TXT");
    EXPECT_FALSE(findFile(dir_, "ms-sked.bak").has_value());
    EXPECT_FALSE(findFile(dir_, "").has_value());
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
    EXPECT_EQ(resolveFile("new.txt"), fs::path("new.txt"));
    fs::current_path(before);
}

TEST_F(FilesTest, ReadMissingAndFolderGiveClassicNumbers) {
    std::string text = "kept";
    EXPECT_EQ(readWholeFile(dir_ / "none", text), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(readWholeFile(dir_, text), ERR_PATH_FILE_ACCESS);
    EXPECT_EQ(readWholeFile(dir_ / "none" / "deeper", text), ERR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, AtomicWriteReplacesWholeOrLeavesOldFile) {
    const fs::path file = dir_ / "MS-SKEDS.TXT";
    ASSERT_EQ(writeFileAtomically(file, "old\r\n"), 0);
    EXPECT_EQ(contents(file), "old\r\n");
    injectWriteFailure(ENOSPC);
    EXPECT_EQ(writeFileAtomically(file, "new contents\r\n"), ERR_DISK_FULL);
    EXPECT_EQ(contents(file), "old\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "MS-SKEDS.TXT.tmp")) << "no temporary file is left behind";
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
    ASSERT_EQ(appendToFile(log, "one\r\n"), 0);
    ASSERT_EQ(appendToFile(log, "two\r\n"), 0);
    EXPECT_EQ(contents(log), "one\r\ntwo\r\n");
}

TEST(ClassicErrorForErrno, Table) {
    struct Case {
        int errnoValue;
        int classic;
    };
    for (const Case& c : {Case{0, 0}, Case{ENOENT, 53}, Case{EACCES, 70}, Case{EROFS, 70},
                          Case{EPERM, 70}, Case{ENOSPC, 61}, Case{EIO, 72}, Case{ENOTDIR, 76},
                          Case{ENXIO, 71}, Case{ENODEV, 71}, Case{EISDIR, 75}, Case{EMFILE, 75}}) {
        EXPECT_EQ(classicErrorForErrno(c.errnoValue), c.classic) << c.errnoValue;
    }
}

}  // namespace
}  // namespace trelvik
