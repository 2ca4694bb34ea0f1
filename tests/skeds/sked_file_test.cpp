// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "platform/pc/devices.h"
#include "skeds/sked_file.h"
#include "testing/file_bytes.h"
#include "testing/temporary_files.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Checks how a list of skeds becomes file text and comes back: the key made from a date and time,
// the quoted text form, the parser with its refusals, and saving, backing up and loading in a
// folder. The plain tests work on strings alone, while those on the fixture use real files in a
// directory that is made before each test and removed after it. A shared list of three records,
// one of them an empty separator, feeds both groups. Functions report through result codes, and a
// refused parse has to leave the caller's list as it was.
class SkedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep test processes that run side by side from
        // deleting each other's folder.
        dir = fs::temp_directory_path() /
              ("trelvik_skeds_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a path that does not
        // exist is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it. Binary mode keeps "\r\n" as written on every
        // platform.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    fs::path dir;
};

// The first info text holds double quotes, which do not survive writing, so a comparison after
// reading back must treat record 0 apart from the others.
SkedList threeSkeds() {
    SkedList list;
    list.skeds = {
        {"12-08.0230", "DL1ABC", "144", 1000, 800, "A", "KP20LE 4*17EL 1KW, ssb later, \"73\""},
        {"13-08.0000", "", "", 0, 0, "", ""},  // separator line
        {"5-8.2300", "OH5XYZ/P", "432", 0, 0, "R", ""},
    };
    return list;
}

TEST(SkedKey, MonthDayPointTime) {
    // The key puts the month first and pads to two digits, so "5-8.2300" becomes "0805.2300" and
    // keys of one year compare as text in calendar order. A text without a usable separator or
    // without the time gives an empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"12-08.0230", "0812.0230"},
        {"5-8.2300", "0805.2300"},
        {"05-12.1200", "1205.1200"},
        {"31,12.2359", "1231.2359"},  // a comma as day separator
        {"1-11.0015", "1101.0015"},
        {"123-4.0000", ""},  // separator elsewhere: a hand-edited file
        {"", ""},
        {"12-08", ""},
    };
    for (const auto& [dateTime, key] : cases) EXPECT_EQ(skedKey(dateTime), key) << dateTime;
}

TEST(SkedFileText, LinesOfQuotedTextsAndPlainNumbers) {
    SkedList list;
    // Texts are quoted even when empty, which keeps the comma in "JO65, 17EL" inside its item;
    // numbers stand bare, without a blank for the sign.
    list.skeds = {{"12-08.0230", "DL1ABC", "144", 1000, 800, "A", "JO65, 17EL"},
                  {"01-01.0000", "", "", 0, -5, "", ""}};
    EXPECT_EQ(skedFileText(list),
              "\"12-08.0230\",\"DL1ABC\",\"144\",1000,800,\"A\",\"JO65, 17EL\"\r\n"
              "\"01-01.0000\",\"\",\"\",0,-5,\"\",\"\"\r\n");
}

TEST(SkedFileText, ReadsBackFieldByField) {
    const SkedList written = threeSkeds();
    SkedList read;
    // These two have to be ASSERTs: the loop indexes three records of the list read and must not
    // run on a shorter one.
    ASSERT_EQ(parseSkedFile(skedFileText(written), read).result, SkedLoadResult::LOADED);
    ASSERT_EQ(read.count(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const SkedRecord& a = written.skeds[i];
        const SkedRecord& b = read.skeds[i];
        EXPECT_EQ(b.dateTime, a.dateTime);
        EXPECT_EQ(b.call, a.call);
        EXPECT_EQ(b.freq, a.freq);
        EXPECT_EQ(b.speed, a.speed);
        EXPECT_EQ(b.rxsp, a.rxsp);
        EXPECT_EQ(b.str, a.str);
        if (i == 0) {
            // A double quote would end the item early: the writer makes it an apostrophe.
            EXPECT_EQ(b.info, "KP20LE 4*17EL 1KW, ssb later, '73'");
        } else {
            EXPECT_EQ(b.info, a.info);
        }
    }
}

TEST(ParseSkedFile, ItemsAreTakenInSequenceNotPerLine) {
    SkedList list;
    // Seven items make a record, and a line end separates items just as a comma does. The first
    // record thus takes three items from line one and four from line two. Blanks before an
    // unquoted item are dropped but those after it stay, hence "G4ABC " below, and the empty line
    // before the end mark adds no record.
    const std::string text =
        "\"12-08.0230\",\"DL1ABC\",\"144\"\r\n1000,800,\"A\",\"x\"\r\n"
        "  \"13-08.0100\" , G4ABC , 50 , 950 , 0 , B , unquoted info\r\n\r\n\x1a";
    ASSERT_EQ(parseSkedFile(text, list).result, SkedLoadResult::LOADED);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.skeds[0].speed, 1000);
    EXPECT_EQ(list.skeds[0].info, "x");
    EXPECT_EQ(list.skeds[1].call, "G4ABC ");
    EXPECT_EQ(list.skeds[1].speed, 950);
    EXPECT_EQ(list.skeds[1].info, "unquoted info");
}

TEST(ParseSkedFile, BadFilesAreRefusedAndTheListKept) {
    std::string full;
    for (int i = 0; i < SKED_CAPACITY + 1; ++i)
        full += "\"01-01.0000\",\"A\",\"144\",0,0,\"\",\"\"\r\n";
    std::string exactlyFull;
    for (int i = 0; i < SKED_CAPACITY; ++i)
        exactlyFull += "\"01-01.0000\",\"A\",\"144\",0,0,\"\",\"\"\r\n";
    const std::string overlong(5000, 'Q');
    // The expected number counts skeds from 1 and names the one where reading stopped: the first
    // text breaks off after two of the seven items of its second sked, so 2. 99999 does not fit a
    // sixteen-bit speed. The explicit length 9 takes the literal's closing zero byte along with
    // its eight written bytes.
    const struct {
        std::string text;
        SkedLoadResult result;
        int skedNumber;
    } cases[] = {
        {"\"12-08.0230\",\"DL1ABC\",\"144\",1000,800,\"A\",\"x\"\r\n\"13-08.0230\",\"G4A\"",
         SkedLoadResult::TRUNCATED, 2},
        {full, SkedLoadResult::TOO_MANY, SKED_CAPACITY + 1},
        {"\"1-1.0000\",\"A\",\"1\",99999,0,\"\",\"\"\r\n", SkedLoadResult::BAD_NUMBER, 1},
        {std::string("\x01\xff\x80,\x02\x03\r\n", 9), SkedLoadResult::TRUNCATED, 1},
        {"\"" + overlong + "\",\"" + overlong + "\"\r\n", SkedLoadResult::TRUNCATED, 1},
    };
    for (const auto& c : cases) {
        // A fresh list of three in each round shows that nothing is handed over before the whole
        // text has been accepted, even when SKED_CAPACITY good records came before the failure.
        SkedList list = threeSkeds();
        const SkedLoadReport report = parseSkedFile(c.text, list);
        EXPECT_EQ(report.result, c.result) << c.text.substr(0, 60);
        EXPECT_EQ(report.skedNumber, c.skedNumber);
        EXPECT_EQ(list.count(), 3);  // untouched
        EXPECT_FALSE(describeSkedLoadFailure(report).empty());
    }
    SkedList list;
    EXPECT_EQ(parseSkedFile(exactlyFull, list).result, SkedLoadResult::LOADED);
    EXPECT_EQ(list.count(), SKED_CAPACITY);
    // Long and binary items that complete their records are taken as they are.
    const std::string odd =
        "\"" + overlong + "\",\"\x01\x02\",\"\xff\",1,2,\"\",\"" + overlong + "\"\r\n";
    // The list is still full from the parse above, so finding the new record at index 0 shows that
    // loading replaces the content instead of appending.
    ASSERT_EQ(parseSkedFile(odd, list).result, SkedLoadResult::LOADED);
    EXPECT_EQ(list.skeds[0].dateTime.size(), overlong.size());
    EXPECT_EQ(skedKey(list.skeds[0].dateTime), "");
}

TEST_F(SkedFolder, SaveBackupAndLoadInTheStationFolder) {
    SkedList list = threeSkeds();
    ASSERT_EQ(saveSkedFile(list, dir), 0);
    const std::string first = test::fileBytes(dir / "MS-SKEDS.TXT");
    EXPECT_EQ(first, skedFileText(list));
    Shell shell;
    EXPECT_EQ(backupSkedFile(shell, dir), "");
    // Makes the second file differ from the first; otherwise the backup comparison would hold
    // whichever of the two had been copied.
    list.skeds.pop_back();
    ASSERT_EQ(saveSkedFile(list, dir), 0);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKED.BAK"), first);  // the previous file
    SkedList read;
    ASSERT_EQ(loadSkedFile(read, dir).result, SkedLoadResult::LOADED);
    EXPECT_EQ(read.count(), 2);
    EXPECT_EQ(test::temporaryFilesIn(dir), std::vector<std::string>{});
}

TEST_F(SkedFolder, NameMatchedInAnyCaseAndMissingFileReported) {
    SkedList read;
    const SkedLoadReport missing = loadSkedFile(read, dir);
    EXPECT_EQ(missing.result, SkedLoadResult::MISSING);
    EXPECT_NE(describeSkedLoadFailure(missing).find("MS-SKEDS.TXT"), std::string::npos);
    write("ms-skeds.txt", "\"12-08.0230\",\"DL1ABC\",\"144\",1000,800,\"A\",\"x\"\r\n");
    ASSERT_EQ(loadSkedFile(read, dir).result, SkedLoadResult::LOADED);
    EXPECT_EQ(read.count(), 1);
    ASSERT_EQ(saveSkedFile(read, dir), 0);  // rewrites the file that is there
    // Two names may both exist only where the file system ignores case and they lead to the same
    // file. Two separate files would mean that the save had started a second one beside
    // "ms-skeds.txt".
    EXPECT_FALSE(fs::exists(dir / "MS-SKEDS.TXT") && fs::exists(dir / "ms-skeds.txt") &&
                 !fs::equivalent(dir / "MS-SKEDS.TXT", dir / "ms-skeds.txt"));
}

TEST_F(SkedFolder, FailedSaveLeavesTheOldFile) {
    const std::string old = "\"12-08.0230\",\"DL1ABC\",\"144\",1000,800,\"A\",\"x\"\r\n";
    write("MS-SKEDS.TXT", old);
    injectWriteFailure(ENOSPC);
    // EXPECT rather than ASSERT, so that the injected failure is switched off below even if this
    // check fails.
    EXPECT_NE(saveSkedFile(threeSkeds(), dir), 0);
    injectWriteFailure(0);
    EXPECT_EQ(test::fileBytes(dir / "MS-SKEDS.TXT"), old);
}

}  // namespace
}  // namespace trelvik
