// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shower data: the regional current-shower table, the current shower values, the twelve major
// showers with their peak results and rate history.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trelvik {

inline constexpr std::size_t MAX_REGIONAL_ROWS = 60;
inline constexpr std::size_t MAJOR_SHOWER_COUNT = 12;
inline constexpr std::size_t ZHR_HISTORY_YEARS = 31;  // 1980..2010
inline constexpr std::int16_t ZHR_HISTORY_FIRST_YEAR = 1980;
inline constexpr std::int16_t FIRST_PEAK_YEAR = 1986;
inline constexpr std::int16_t LAST_PEAK_YEAR = 2099;

// One row of "EURO.DAT", "FLORIDA.DAT" or "AUSTRAL.DAT", the fields in file order.
struct ShowerRecord {
    float keyLongitudeDeg = 0.0f;
    std::string name;
    float peakLongitudeDeg = 0.0f;
    float peakZhr = 0.0f;
    float raDeg = 0.0f;
    float deDeg = 0.0f;
    std::int16_t peakDay = 0;
    std::int16_t peakMonth = 0;
    float raDriftDegPerDay = 0.0f;
    float deDriftDegPerDay = 0.0f;
    float velocityKms = 0.0f;
    float populationIndex = 0.0f;
    float widthDeg = 0.0f;
};

struct CurrentShower {
    std::string currentShowerText;  // a shower name, "RA,DE=..." for a manual radiant, or empty
    float raDeg = 0.0f;
    float deDeg = 0.0f;
    float raDriftDegPerDay = 0.0f;
    float deDriftDegPerDay = 0.0f;
    std::int16_t peakMonth = 1;
    std::int16_t peakDay = 1;
    float velocityKms = 40.0f;
    float populationIndex = 3.0f;
    float currentZhr = 0.0f;
    float sporadicRate = 0.0f;
};

// One row of "peakdatn.dat" or "peakdats.dat", the fields in file order.
struct MajorShower {
    std::string name;
    float radiantRaDeg = 0.0f;  // read, not used by the peak computation
    float radiantDeDeg = 0.0f;  // read, not used by the peak computation
    float peakLongitudeJ2000Deg = 0.0f;
    std::string widthText;
    std::string accuracyText;
    std::int16_t nominalPeakMonth = 0;
    std::int16_t nominalPeakDay = 0;
    std::string zhrText;
    float velocityKms = 0.0f;
    std::string noteText;
    std::string codeText;  // read and discarded
};

// The computed peak of one major shower for the year in use. The year is the shower's own:
// a peak carried over the turn of the year falls in the year before or after peakYear.
struct MajorPeak {
    std::int16_t peakDay = 0;
    std::int16_t peakMonth = 0;
    std::int16_t peakYear = 0;
    std::string peakTimeText;  // UT hhmm
};

struct ShowerTables {
    std::filesystem::path dataDirectory = ".";  // the station folder holds the data files
    bool regionalLoaded = false;
    std::vector<ShowerRecord> regionalRows;  // at most MAX_REGIONAL_ROWS
    bool majorLoaded = false;
    std::vector<MajorShower> majorShowers;  // index 0 is shower 1
    // zhrHistory[i][j]: shower i + 1 in the year 1980 + j; a 0 of the file is held as 1.
    std::array<std::array<std::int16_t, ZHR_HISTORY_YEARS>, MAJOR_SHOWER_COUNT> zhrHistory{};
};

struct PeakTable {
    std::int16_t peakYear = 0;
    bool peakYearKept = false;                          // the peak calculator stepped the year
    std::array<MajorPeak, MAJOR_SHOWER_COUNT> peaks{};  // index 0 is shower 1
};

}  // namespace trelvik
