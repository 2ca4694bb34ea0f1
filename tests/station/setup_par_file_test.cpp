// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/setup_par_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "station/locator_coordinates.h"

namespace trelvik {
namespace {

namespace fs = std::filesystem;

// Keeps every error number together with the missingFileKind in force when it was raised. The two
// vectors grow in step, so the same index in both belongs to the same error, and a test can tell a
// kind set before the error from one set too late.
class RecordingHandler : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override {
        errors.push_back(errorNumber);
        kindAtError.push_back(missingFileKind);
    }
    std::vector<int> errors;
    std::vector<int> kindAtError;
};

// Gives each test a new folder of its own: googletest builds a new fixture object per test and
// calls SetUp and TearDown around it. A test that loops over cases keeps the one folder for all
// its rounds and has to clear old files itself.
class StationFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("trelvik-setup-" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode puts the "\r\n" of the test texts on disk byte for byte. An existing file of
    // that name is replaced, not appended to.
    void writeRaw(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened gives an empty string, so a comparison with known contents
    // fails instead of throwing.
    std::string readRaw(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

// The file the setup program writes with every default, as measured on some machine.
StationParameters savedDefaults() {
    StationParameters s = setupDefaults();
    // Fills longitudeDeg and latitudeDeg through references, from the default locator JO12AB. The
    // file stores locator and coordinates on separate lines, so both have to agree before the text
    // is compared.
    locatorToCoordinates(s.myLocator, s.longitudeDeg, s.latitudeDeg);
    s.speedIndex = 21.6f;
    s.displayType = "VGA";
    return s;
}

// Nineteen lines in the order the parser takes them. Numbers stand between blanks and texts stand
// bare. The tests address lines by position through withLine: 5 is the call, 8 the speed, 18 the
// frequency.
const char* const DEFAULTS_FILE =
    " 0 \r\nJO12AB\r\n 2.041667 \r\n 52.0625 \r\nNOCALL\r\n-\r\n 2.5 \r\n 1000 \r\n 21.6 \r\n"
    " 1 \r\nVGA\r\n 120 \r\nON\r\nON\r\n 3 \r\n 10 \r\n 200 \r\n 144 \r\nH\r\n";

TEST(StationFile, AllDefaultsAreWrittenLineForLine) {
    EXPECT_EQ(stationFileText(savedDefaults()), DEFAULTS_FILE);
}

TEST(StationFile, AllDefaultsReadBackWithTheirDerivedValues) {
    StationParameters s;
    // Cleared first, so that the 1 expected below must come from the code under test and not from
    // the starting value.
    s.msLogOn = 0;
    ASSERT_EQ(parseStationParameters(DEFAULTS_FILE, s), 0);
    computeDerivedValues(s);
    EXPECT_EQ(s.usSReports, 0);
    EXPECT_EQ(s.myLocator, "JO12AB");
    EXPECT_EQ(s.longitudeDeg, 2.041667f);
    EXPECT_EQ(s.latitudeDeg, 52.0625f);
    EXPECT_EQ(s.myCall, "NOCALL");
    EXPECT_EQ(s.cwIdCall, "-");
    EXPECT_EQ(s.periodMinutes, 2.5f);
    EXPECT_EQ(s.msSpeedLpm, 1000);
    EXPECT_EQ(s.speedIndex, 21.6f);
    EXPECT_EQ(s.keyingPort, 1);
    EXPECT_EQ(s.displayType, "VGA");
    EXPECT_EQ(s.cwIdSpeedLpm, 120);
    EXPECT_EQ(s.msLog, "ON");
    EXPECT_EQ(s.autoSequencer, "ON");
    EXPECT_EQ(s.reportRepeats, 3);
    EXPECT_EQ(s.antennaGainDbd, 10.0f);
    EXPECT_EQ(s.txPowerW, 200.0f);
    EXPECT_EQ(s.frequencyMhz, 144);
    EXPECT_EQ(s.polarisation, "H");
    EXPECT_EQ(s.keyingPortAddress, 1020);
    EXPECT_EQ(s.erpKw, 2.0f);
    EXPECT_EQ(s.msLogOn, 1);
    EXPECT_DOUBLE_EQ(s.longitudeWestRad, -2.041667f / 57.29577951308232);
    EXPECT_DOUBLE_EQ(s.latitudeRad, 52.0625 / 57.29577951308232);
}

TEST(StationFile, LocatorCentres) {
    float lon = 0.0f;
    float lat = 0.0f;
    // Worked through: J and O give 0 and 50 degrees, the digits 1 and 2 add 2 degrees each, and
    // the letters A and B add 2.5 and 3.75 minutes to the centre of the small square. That makes
    // 2.041667 east and 52.0625 north. The latitude is a multiple of 1/16, exact in binary, so it
    // is compared exactly.
    locatorToCoordinates("JO12AB", lon, lat);
    EXPECT_FLOAT_EQ(lon, 2.041667f);
    EXPECT_EQ(lat, 52.0625f);
    // Lower case is accepted. The longitude is 20 + 4 degrees + 57.5 minutes = 24.958333, the
    // latitude 60 + 0 degrees + 11.25 minutes = 60.1875.
    locatorToCoordinates("kp20le", lon, lat);
    EXPECT_FLOAT_EQ(lon, 24.958333f);
    EXPECT_EQ(lat, 60.1875f);
}

TEST(StationFile, DerivedValues) {
    struct Case {
        const char* what;
        std::int16_t keyingPort;
        float latitudeDeg;
        const char* msLog;
        std::int16_t msLogOnBefore;
        float gainDbd;
        float powerW;
        const char* polarisation;
        // expected
        std::int16_t address;
        float latitudeAfter;
        std::int16_t msLogOn;
        float erpKw;
        const char* polarisationAfter;
    };
    // The rows pin the edges. Port 1 gives 1020 and the other ports tried give 764. Only "ON" in
    // capitals sets msLogOn, and neither "OFF" nor "on" clears it. Latitude 90 is lowered by one
    // float step while -90 stays. 3 dBd counts as a factor of 2: 100 W gives 0.2 kW, where 10^0.3
    // would give 0.1995, outside the tolerance of EXPECT_FLOAT_EQ.
    const Case cases[] = {
        {"defaults", 1, 52.0625f, "ON", 0, 10, 200, "H", 1020, 52.0625f, 1, 2.0f, "H"},
        {"COM2", 2, 52.0f, "OFF", 0, 0, 100, "v", 764, 52.0f, 0, 0.1f, "V"},
        {"any other port is COM2", 7, 90.0f, "on", 0, 3, 100, "c", 764, 89.99999237060547f, 0, 0.2f,
         "C"},
        {"port 0", 0, 89.9f, "on", 1, 3, 100, "H", 764, 89.9f, 1, 0.2f, "H"},
        {"OFF leaves it set", -1, -90.0f, "OFF", 1, 10, 0, "h", 764, -90.0f, 1, 0.0f, "H"},
    };
    for (const Case& c : cases) {
        StationParameters s;
        s.keyingPort = c.keyingPort;
        s.latitudeDeg = c.latitudeDeg;
        s.msLog = c.msLog;
        s.msLogOn = c.msLogOnBefore;
        s.antennaGainDbd = c.gainDbd;
        s.txPowerW = c.powerW;
        s.polarisation = c.polarisation;
        computeDerivedValues(s);
        EXPECT_EQ(s.keyingPortAddress, c.address) << c.what;
        EXPECT_EQ(s.latitudeDeg, c.latitudeAfter) << c.what;
        EXPECT_DOUBLE_EQ(s.latitudeRad, static_cast<double>(c.latitudeAfter) / 57.29577951308232)
            << c.what;
        EXPECT_EQ(s.msLogOn, c.msLogOn) << c.what;
        EXPECT_FLOAT_EQ(s.erpKw, c.erpKw) << c.what;
        EXPECT_EQ(s.polarisation, c.polarisationAfter) << c.what;
    }
    // Floats between 64 and 128 lie 2^-17 apart, about 0.00000763, so the one just below 90 is
    // 89.99999237. This ties the literal in the table to that value.
    EXPECT_EQ(static_cast<double>(89.99999237060547f), 89.99999237060547);
}

// Replaces line n (1-based) of the defaults file.
std::string withLine(int n, const std::string& line) {
    std::string text = DEFAULTS_FILE;
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    std::size_t end = text.find("\r\n", start);
    // The old line's "\r\n" stays in the tail, so callers pass the new line without a line end.
    return text.substr(0, start) + line + text.substr(end);
}

TEST(StationFile, ItemRulesOnOddLines) {
    {
        StationParameters s;
        // An empty line counts as an empty item and is not skipped. If it were, "-" would move up
        // into myCall.
        ASSERT_EQ(parseStationParameters(withLine(5, ""), s), 0);
        EXPECT_EQ(s.myCall, "");
        EXPECT_EQ(s.cwIdCall, "-");
    }
    {
        StationParameters s;
        ASSERT_EQ(parseStationParameters(withLine(5, "   OH5XX"), s), 0);
        EXPECT_EQ(s.myCall, "OH5XX");
    }
    {
        // A comma in the call: every later value is taken from the line before its own.
        StationParameters s;
        EXPECT_EQ(parseStationParameters(withLine(5, "OH5,XX"), s), 0);
        EXPECT_EQ(s.myCall, "OH5");
        EXPECT_EQ(s.cwIdCall, "XX");
        EXPECT_EQ(s.periodMinutes, 0.0f);  // "-" read as a number
        EXPECT_EQ(s.msSpeedLpm, 2);        // 2.5, halves to even
        // The extra item uses up the nineteen places one line early, so "H" is left over without
        // an error. Leading blanks of a text item are dropped but trailing ones stay, which is why
        // the value is "144 " and not "144".
        EXPECT_EQ(s.polarisation, "144 ");
    }
    {
        // Two numbers on one line: the second is taken as the next item.
        StationParameters s;
        std::string text = withLine(7, " 2.5 5");
        // The blank after 2.5 ends that number, so 5 lands in msSpeedLpm and everything behind it
        // moves by one. Lines left over at the end, here "H" and "X", are no error.
        ASSERT_EQ(parseStationParameters(text + "X\r\n", s), 0);
        EXPECT_EQ(s.periodMinutes, 2.5f);
        EXPECT_EQ(s.msSpeedLpm, 5);
        EXPECT_EQ(s.polarisation, "144 ");
    }
    {
        StationParameters s;
        // Text without a number in a numeric place reads as 0 and the reading goes on.
        ASSERT_EQ(parseStationParameters(withLine(8, "fast"), s), 0);
        EXPECT_EQ(s.msSpeedLpm, 0);
    }
    {
        StationParameters s;
        // 40000 does not fit a signed 16-bit number, whose largest value is 32767. It is reported
        // as error 6 rather than wrapped round.
        EXPECT_EQ(parseStationParameters(withLine(8, " 40000 "), s), 6);
    }
    {
        StationParameters s;
        // An exponent written with D is read like one written with E.
        ASSERT_EQ(parseStationParameters(withLine(3, " 2.041667D+00 "), s), 0);
        EXPECT_EQ(s.longitudeDeg, 2.041667f);
    }
    {
        StationParameters s;
        // Integer items are rounded, not cut off: 1.6 becomes 2.
        ASSERT_EQ(parseStationParameters(withLine(10, " 1.6 "), s), 0);
        EXPECT_EQ(s.keyingPort, 2);
    }
}

TEST(StationFile, ShortGarbageAndBinaryTextsNeverFailOtherwiseThanByNumber) {
    std::string full = DEFAULTS_FILE;
    // Every truncation of the file is short or complete, never anything else.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        StationParameters s;
        int error = parseStationParameters(full.substr(0, cut), s);
        EXPECT_TRUE(error == 62 || error == 0) << cut;
    }
    StationParameters s;
    EXPECT_EQ(parseStationParameters("", s), 62);
    std::string lines18 = full.substr(0, full.rfind("H\r\n"));
    EXPECT_EQ(parseStationParameters(lines18, s), 62);
    // The last line without its line end is still a line.
    StationParameters t;
    EXPECT_EQ(parseStationParameters(full.substr(0, full.size() - 2), t), 0);
    EXPECT_EQ(t.polarisation, "H");

    // The fixed seed starts the engine from the same state on every run. Lengths go from 0 to 1020
    // bytes in steps of 4, and the bytes include zeros, commas and line ends.
    std::mt19937 engine(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int length = byte(engine) * 4;
        for (int i = 0; i < length; ++i) text += static_cast<char>(byte(engine));
        StationParameters r;
        int error = parseStationParameters(text, r);
        EXPECT_TRUE(error == 0 || error == 62 || error == 6) << error;
    }
    StationParameters longLines;
    // A text item has no length limit: all 5000 characters arrive, and the next item still comes
    // from its own line.
    ASSERT_EQ(parseStationParameters(withLine(5, std::string(5000, 'K')), longLines), 0);
    EXPECT_EQ(longLines.myCall.size(), 5000u);
    EXPECT_EQ(longLines.cwIdCall, "-");
}

TEST(StationFile, LineFeedAloneEndsALine) {
    std::string text = DEFAULTS_FILE;
    std::string unix;
    // Takes out every carriage return, so only line feeds part the items. One left in or wrongly
    // expected would show in the last text item, "H".
    for (char c : text) {
        if (c != '\r') unix += c;
    }
    StationParameters s;
    ASSERT_EQ(parseStationParameters(unix, s), 0);
    EXPECT_EQ(s.polarisation, "H");
    EXPECT_EQ(s.frequencyMhz, 144);
}

TEST_F(StationFolder, LoadReadsTheFileAndReportsNothing) {
    writeRaw("SETUP.PAR", withLine(18, " 432 "));
    RecordingHandler handler;
    handler.missingFileKind = 3;
    StationParameters s;
    loadStationParameters(s, handler, dir);
    EXPECT_TRUE(handler.errors.empty());
    EXPECT_EQ(handler.missingFileKind, FILE_KIND_SETUP);
    EXPECT_EQ(s.frequencyMhz, 432);
    // The file holds no such value: it is worked out from 10 dBd and 200 W, which shows that
    // loading also computes the derived values.
    EXPECT_EQ(s.erpKw, 2.0f);
}

TEST_F(StationFolder, LoadFindsTheNameInAnyCase) {
    // On a file system that tells case apart, this file is found only by a search that ignores
    // case.
    writeRaw("setup.par", withLine(5, "LOWER"));
    RecordingHandler handler;
    StationParameters s;
    loadStationParameters(s, handler, dir);
    EXPECT_TRUE(handler.errors.empty());
    EXPECT_EQ(s.myCall, "LOWER");
}

TEST_F(StationFolder, LoadReportsAMissingOrShortFileAsTheStationFile) {
    struct Case {
        const char* what;
        const char* contents;  // null: no file
        int error;
    };
    const Case cases[] = {
        {"missing", nullptr, 53},
        {"empty", "", 62},
        {"three lines", " 0 \r\nJO12AB\r\n 2.041667 \r\n", 62},
    };
    for (const Case& c : cases) {
        // Removing a file that is not there is no error, so the first round passes here too. The
        // null case needs the name to be free.
        fs::remove(dir / "SETUP.PAR");
        if (c.contents) writeRaw("SETUP.PAR", c.contents);
        RecordingHandler handler;
        handler.missingFileKind = 4;
        StationParameters s;
        s.msLogOn = 0;
        loadStationParameters(s, handler, dir);
        ASSERT_EQ(handler.errors, std::vector<int>{c.error}) << c.what;
        // The kind has to be set before the error is raised, because the handler looks at it
        // during the call.
        EXPECT_EQ(handler.kindAtError, std::vector<int>{FILE_KIND_SETUP}) << c.what;
        EXPECT_EQ(s.msLogOn, 0) << c.what;  // nothing derived from a failed read
    }
}

TEST_F(StationFolder, SaveWritesSetupParAndTheLoaderReadsWhatWasSaved) {
    StationParameters s = savedDefaults();
    s.myCall = "OH5XX";
    s.periodMinutes = 0.25f;
    s.speedIndex = 0.04166667f;
    ASSERT_EQ(saveStationParameters(s, dir), 0);
    std::string bytes = readRaw("SETUP.PAR");
    EXPECT_NE(bytes.find("\r\nOH5XX\r\n-\r\n .25 \r\n 1000 \r\n 4.166667E-02 \r\n"),
              std::string::npos);
    RecordingHandler handler;
    StationParameters back;
    loadStationParameters(back, handler, dir);
    EXPECT_TRUE(handler.errors.empty());
    EXPECT_EQ(back.myCall, "OH5XX");
    EXPECT_EQ(back.periodMinutes, 0.25f);
    EXPECT_FLOAT_EQ(back.speedIndex, 0.04166667f);
}

TEST_F(StationFolder, SaveRewritesTheFileTheReaderWouldRead) {
    writeRaw("setup.par", DEFAULTS_FILE);
    StationParameters s = savedDefaults();
    s.myCall = "NEW";
    ASSERT_EQ(saveStationParameters(s, dir), 0);
    int entries = 0;
    // Counts all entries, so a second SETUP.PAR beside setup.par would show, and so would a
    // leftover temporary file.
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    RecordingHandler handler;
    StationParameters back;
    loadStationParameters(back, handler, dir);
    EXPECT_EQ(back.myCall, "NEW");
}

TEST_F(StationFolder, AFailedSaveLeavesTheOldFile) {
    writeRaw("SETUP.PAR", DEFAULTS_FILE);
    StationParameters s = savedDefaults();
    s.myCall = "NEW";
    injectWriteFailure(EROFS);
    int error = saveStationParameters(s, dir);
    // Switched off right after the save, ahead of the checks, so the injected failure does not
    // reach later writes.
    injectWriteFailure(0);
    EXPECT_NE(error, 0);
    EXPECT_EQ(readRaw("SETUP.PAR"), DEFAULTS_FILE);
}

TEST_F(StationFolder, SetupProgramStartsFromDefaultsWithoutAUsableFile) {
    StationParameters expected = setupDefaults();
    // The cast gives the null the same type as the texts; without it the braced list has no common
    // element type and does not compile. Null stands for no file.
    for (const char* contents : {static_cast<const char*>(nullptr), "", " 1 \r\nKP20LE\r\n"}) {
        fs::remove(dir / "SETUP.PAR");
        if (contents) writeRaw("SETUP.PAR", contents);
        StationParameters s;
        s.myCall = "LEFTOVER";
        // A missing or short file is no error here, unlike in loadStationParameters. The short
        // file's 1 and KP20LE must not show in the result either: the defaults replace the whole
        // set, not just the lines that were lacking.
        EXPECT_EQ(readStationParametersForSetup(s, dir), 0);
        EXPECT_EQ(s.myCall, "NOCALL");
        EXPECT_EQ(s.myLocator, "JO12AB");
        EXPECT_EQ(s.periodMinutes, 2.5f);
        EXPECT_EQ(s.usSReports, 0);
        EXPECT_EQ(s.txPowerW, expected.txPowerW);
    }
}

TEST_F(StationFolder, SetupProgramReadsTheFileWithItsUsSReportLine) {
    // Line 1 is taken as trelvik takes it: only 1 means S-reports.
    const std::pair<const char*, std::int16_t> cases[] = {
        {" 1 ", 1}, {" 0 ", 0}, {" 2 ", 0}, {" 1.2 ", 1}, {"-1 ", 0},
    };
    for (const auto& [line, usSReports] : cases) {
        std::string text = withLine(1, line);
        // Swaps the six letters of NOCALL for another call, so that a fall back to the defaults
        // cannot pass for a file that was read.
        text = text.substr(0, text.find("NOCALL")) + "OH5XX" + text.substr(text.find("NOCALL") + 6);
        writeRaw("SETUP.PAR", text);
        StationParameters s;
        EXPECT_EQ(readStationParametersForSetup(s, dir), 0) << line;
        EXPECT_EQ(s.usSReports, usSReports) << line;
        EXPECT_EQ(s.myCall, "OH5XX");
        EXPECT_EQ(s.speedIndex, 21.6f);
    }
}

TEST_F(StationFolder, SkedEditorReadsTheOwnLocatorAndCall) {
    writeRaw("SETUP.PAR", withLine(5, "OH5XX"));
    SkedEditorStationFields fields;
    EXPECT_EQ(readSkedEditorStationFields(fields, dir), 0);
    EXPECT_EQ(fields.myLocator, "JO12AB");
    EXPECT_EQ(fields.myCall, "OH5XX");

    // Five lines are enough for it.
    writeRaw("SETUP.PAR", " 0 \r\nKP20LE\r\n 1 \r\n 2 \r\nOH6YY\r\n");
    EXPECT_EQ(readSkedEditorStationFields(fields, dir), 0);
    EXPECT_EQ(fields.myCall, "OH6YY");

    writeRaw("SETUP.PAR", " 0 \r\nKP20LE\r\n");
    // Filled beforehand to show that a failed read leaves the call alone, even though the short
    // file does hold a locator.
    SkedEditorStationFields untouched{"A", "B"};
    EXPECT_EQ(readSkedEditorStationFields(untouched, dir), 62);
    EXPECT_EQ(untouched.myCall, "B");
    fs::remove(dir / "SETUP.PAR");
    EXPECT_EQ(readSkedEditorStationFields(untouched, dir), 53);
}

}  // namespace
}  // namespace trelvik
