// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The station parameter file "SETUP.PAR": nineteen lines, one value each, identified only by
// position. Read once by trelvik at start-up, written whole by parsetup.

#include <cstdint>
#include <string>

namespace trelvik {

struct StationParameters {
    // The nineteen lines, in file order.
    std::int16_t usSReports = 0;
    std::string myLocator = "JO12AB";
    float longitudeDeg = 2.041667f;
    float latitudeDeg = 52.0625f;
    std::string myCall = "NOCALL";
    std::string cwIdCall = "-";
    float periodMinutes = 2.5f;
    std::int16_t msSpeedLpm = 1000;
    float speedIndex = 21.0f;
    std::int16_t keyingPort = 1;
    std::string displayType = "VGA";
    std::int16_t cwIdSpeedLpm = 120;
    std::string msLog = "ON";
    std::string autoSequencer = "ON";
    std::int16_t reportRepeats = 3;
    float antennaGainDbd = 10.0f;
    float txPowerW = 200.0f;
    std::int16_t frequencyMhz = 144;
    std::string polarisation = "H";

    // Derived on loading, in this order.
    std::int16_t msLogOn = 0;
    std::int16_t keyingPortAddress = 1020;
    double longitudeWestRad = 0.0;
    double latitudeRad = 0.0;
    float erpKw = 0.0f;
    std::int16_t stationMsSpeedLpm = 1000;
};

}  // namespace trelvik
