// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/setup_par_file.h"

#include <cmath>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "platform/text/ascii.h"
#include "station/item_reader.h"
#include "station/line_forms.h"

namespace trelvik {

namespace {

// 180 / pi as the program holds it.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
// The largest single below 90: a pole latitude would make later divisions blow up.
constexpr float LATITUDE_BELOW_POLE = 89.99999237060547f;
// This is 10 / ln 10, so exp(dB / DB_PER_NEPER) is the power ratio of a gain in dB.
constexpr float DB_PER_NEPER = 4.3429f;

enum class LineRead { TRELVIK, SETUP_PROGRAM };

// Items are known only by their place, so the order of the reads is the file format and must match
// stationFileText. Each value goes straight into s, and the first error ends the read with the
// earlier fields already changed. A caller that needs all or nothing has to pass a scratch record.
int parseLines(std::string_view text, StationParameters& s, LineRead form) {
    ItemReader in(text);
    float sReportValue = 0.0f;
    float portValue = 0.0f;
    int e = 0;
    if (form == LineRead::TRELVIK) {
        if ((e = in.readInteger(s.usSReports))) return e;
    } else {
        if ((e = in.readSingle(sReportValue))) return e;
        // Read back as trelvik takes it, so saving other changes keeps a US station's setting.
        s.usSReports = std::nearbyint(sReportValue) == 1.0f ? 1 : 0;
    }
    if ((e = in.readString(s.myLocator))) return e;
    if ((e = in.readSingle(s.longitudeDeg))) return e;
    if ((e = in.readSingle(s.latitudeDeg))) return e;
    if ((e = in.readString(s.myCall))) return e;
    if ((e = in.readString(s.cwIdCall))) return e;
    if ((e = in.readSingle(s.periodMinutes))) return e;
    if ((e = in.readInteger(s.msSpeedLpm))) return e;
    if ((e = in.readSingle(s.speedIndex))) return e;
    if (form == LineRead::TRELVIK) {
        if ((e = in.readInteger(s.keyingPort))) return e;
    } else {
        if ((e = in.readSingle(portValue))) return e;
        // The record holds the port as a number of its own; anything not whole is no port.
        double rounded = std::nearbyint(portValue);
        // The range is checked before the cast, because converting a double that does not fit is
        // undefined. 40000 fails the test and gives port 0, and so does a NaN, for which both
        // comparisons are false.
        s.keyingPort = (rounded >= -32768.0 && rounded <= 32767.0)
                           ? static_cast<std::int16_t>(rounded)
                           : std::int16_t{0};
    }
    if ((e = in.readString(s.displayType))) return e;
    if ((e = in.readInteger(s.cwIdSpeedLpm))) return e;
    if ((e = in.readString(s.msLog))) return e;
    if ((e = in.readString(s.autoSequencer))) return e;
    if ((e = in.readInteger(s.reportRepeats))) return e;
    if ((e = in.readSingle(s.antennaGainDbd))) return e;
    if ((e = in.readSingle(s.txPowerW))) return e;
    if ((e = in.readInteger(s.frequencyMhz))) return e;
    if ((e = in.readString(s.polarisation))) return e;
    return 0;
}

// Nineteen short lines; anything this large is not a parameter file.
constexpr std::size_t STATION_FILE_LIMIT = std::size_t{1} << 20;

int readStationFile(const std::filesystem::path& dir, std::string& contents) {
    return readTextFile(stationFilePath(dir), contents, STATION_FILE_LIMIT);
}

}  // namespace

std::filesystem::path stationFilePath(const std::filesystem::path& dir) {
    if (auto found = findFile(dir, STATION_FILE_WRITE_NAME)) return *found;
    return dir / STATION_FILE_WRITE_NAME;
}

int parseStationParameters(std::string_view text, StationParameters& station) {
    return parseLines(text, station, LineRead::TRELVIK);
}

// Needs a fully read record. Besides filling the derived fields it changes two that were read,
// latitudeDeg and polarisation, so a record saved after this call carries the changed values.
void computeDerivedValues(StationParameters& s) {
    if (s.msLog == "ON") s.msLogOn = 1;
    s.keyingPortAddress = s.keyingPort == 1 ? 1020 : 764;
    // East is positive in the file and west is positive here: 2.041667 degrees gives about
    // -0.03563. Subtracting from 0.0 keeps longitude 0 from becoming a negative zero.
    s.longitudeWestRad = (0.0 - static_cast<double>(s.longitudeDeg)) / DEGREES_PER_RADIAN;
    // Has to come before the conversion to radians, which would otherwise still use the pole.
    if (s.latitudeDeg == 90.0f) s.latitudeDeg = LATITUDE_BELOW_POLE;
    s.latitudeRad = static_cast<double>(s.latitudeDeg) / DEGREES_PER_RADIAN;
    float gainFactor = std::exp(s.antennaGainDbd / DB_PER_NEPER);
    // The gain factor is rounded to tenths and kept as a count of them, so 10000 takes out both
    // the 10 and the 1000 W in a kW. With 10 dBd and 200 W the factor is about 10.0002, the floor
    // gives 100, and 100 * 200 / 10000 is 2 kW.
    s.erpKw = std::floor(gainFactor * 10.0f + 0.5f) * s.txPowerW / 10000.0f;
    s.polarisation = asciiUpperCase(s.polarisation);
}

void loadStationParameters(StationParameters& station, ErrorHandler& errors,
                           const std::filesystem::path& dir) {
    // Set ahead of the read, because the handler is called with nothing but the error number.
    errors.missingFileKind = FILE_KIND_SETUP;
    std::string contents;
    if (int error = readStationFile(dir, contents); error != 0) {
        errors.handleRunTimeError(error);
        return;
    }
    if (int error = parseStationParameters(contents, station); error != 0) {
        errors.handleRunTimeError(error);
        // The handler may return; stopping here keeps derived values from being worked out of a
        // half-read record.
        return;
    }
    computeDerivedValues(station);
}

int readSkedEditorStationFields(SkedEditorStationFields& fields, const std::filesystem::path& dir) {
    std::string contents;
    if (int error = readStationFile(dir, contents); error != 0) return error;
    ItemReader in(contents);
    float unused = 0.0f;
    SkedEditorStationFields read;
    int e = 0;
    // Discarded items are still read, as that is what moves the reader on to the next line. One
    // that is not accepted as a single fails the whole read.
    if ((e = in.readSingle(unused))) return e;
    if ((e = in.readString(read.myLocator))) return e;
    if ((e = in.readSingle(unused))) return e;
    if ((e = in.readSingle(unused))) return e;
    if ((e = in.readString(read.myCall))) return e;
    // The only assignment to the caller's fields, so every earlier return leaves them as they
    // were.
    fields = read;
    return 0;
}

// Fields not set here, among them longitudeDeg, latitudeDeg, speedIndex and displayType, keep the
// initial values of StationParameters. The two coordinates there belong to "JO12AB", so a new
// default locator needs new coordinates as well.
StationParameters setupDefaults() {
    StationParameters s;
    s.periodMinutes = 2.5f;
    s.autoSequencer = "ON";
    s.keyingPort = 1;
    s.myCall = "NOCALL";
    s.cwIdCall = "-";
    s.usSReports = 0;
    s.msLog = "ON";
    s.polarisation = "H";
    s.myLocator = "JO12AB";
    s.cwIdSpeedLpm = 120;
    s.msSpeedLpm = 1000;
    s.reportRepeats = 3;
    s.antennaGainDbd = 10.0f;
    s.txPowerW = 200.0f;
    s.frequencyMhz = 144;
    return s;
}

int readStationParametersForSetup(StationParameters& station, const std::filesystem::path& dir) {
    station = setupDefaults();
    std::string contents;
    int error = readStationFile(dir, contents);
    if (error == 0) {
        // Parsed into a second record, so a file that breaks off half way cannot leave a mix of
        // its values and the defaults in station.
        StationParameters read = setupDefaults();
        error = parseLines(contents, read, LineRead::SETUP_PROGRAM);
        if (error == 0) {
            station = read;
            return 0;
        }
    }
    // Values read from a short file are dropped here, not merged with the defaults.
    if (error == ERR_FILE_NOT_FOUND || error == ERR_INPUT_PAST_END) return 0;
    return error;
}

// Writes the lines in the order parseLines reads them; a line added or moved must change in both.
// Derived fields are not written.
std::string stationFileText(const StationParameters& s) {
    const std::string end = "\r\n";
    std::string text;
    text += integerLineText(s.usSReports) + end;
    text += stringLineText(s.myLocator) + end;
    text += floatLineText(s.longitudeDeg) + end;
    text += floatLineText(s.latitudeDeg) + end;
    text += stringLineText(s.myCall) + end;
    text += stringLineText(s.cwIdCall) + end;
    text += floatLineText(s.periodMinutes) + end;
    text += integerLineText(s.msSpeedLpm) + end;
    text += floatLineText(s.speedIndex) + end;
    // Trelvik reads this line back as an integer. That works because a 16-bit number has at most
    // five digits, so floatLineText gives it in plain form without a point, 1 as " 1 ".
    text += floatLineText(static_cast<float>(s.keyingPort)) + end;
    text += stringLineText(s.displayType) + end;
    text += integerLineText(s.cwIdSpeedLpm) + end;
    text += stringLineText(s.msLog) + end;
    text += stringLineText(s.autoSequencer) + end;
    text += integerLineText(s.reportRepeats) + end;
    text += floatLineText(s.antennaGainDbd) + end;
    text += floatLineText(s.txPowerW) + end;
    text += integerLineText(s.frequencyMhz) + end;
    text += stringLineText(s.polarisation) + end;
    return text;
}

int saveStationParameters(const StationParameters& station, const std::filesystem::path& dir) {
    // The whole text is built before the file is touched.
    return writeFileAtomically(stationFilePath(dir), stationFileText(station));
}

}  // namespace trelvik
