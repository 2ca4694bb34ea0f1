// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>

#include "records/terminal_state.h"
#include "terminal/messages.h"

namespace trelvik {
namespace {

// Positions inside and outside the US procedure bands.
constexpr float EUROPE_LAT = 52.0f, EUROPE_LON = 5.0f;
// Latitude 40, longitude -75 is also a row of UsProcedureBands below; if the bands move, the US
// rows of EveryChoice fail along with it.
constexpr float US_LAT = 40.0f, US_LON = -75.0f;

// F3_AFTER_ENTRY is kept apart from F3 because the two differ with S reports: " RS5 " alone
// against the whole "EF2GH RS5 AB1CD RS5 ".
enum class Key { F1, F2, F3, F3_AFTER_ENTRY, F4, F5, F6, F7 };

// The rows of EveryChoice fill this by position, so a new or moved field means changing each row.
struct MessageCase {
    const char* myCall;
    bool us;
    // Nonzero selects the S report form whatever the position: the S rows below all have us false.
    std::int16_t usSReports;
    std::int16_t reportRepeats;
    const char* partner;
    const char* report;
    Key key;
    const char* typed;  // F6 letters, F7 text
    const char* expected;
};

// Builds a fresh state for each case, so nothing carries over from one row to the next. The us
// flag reaches the code under test only as a position given to makeMessageBlocks, which has to
// settle the procedure from it.
std::string messageFor(const MessageCase& c) {
    TerminalState state;
    makeMessageBlocks(state, c.myCall, c.us ? US_LAT : EUROPE_LAT, c.us ? US_LON : EUROPE_LON);
    setPartnerCall(state, c.partner, c.myCall);
    state.reportToSend = c.report;
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // Key added without its call here.
    switch (c.key) {
        case Key::F1:
            return callsMessage(state, c.myCall);
        case Key::F2:
            return reportMessage(state, c.myCall, c.usSReports, c.reportRepeats);
        case Key::F3:
            return rogerReportMessage(state, c.myCall, c.usSReports, c.reportRepeats);
        case Key::F3_AFTER_ENTRY:
            return rogerReportMessageAfterEntry(state, c.myCall, c.usSReports, c.reportRepeats);
        case Key::F4:
            return finalMessage(state);
        case Key::F5:
            return r73Message(state);
        case Key::F6:
            return cqMessage(state, c.typed, c.myCall);
        case Key::F7:
            return freeTextMessage(c.typed);
    }
    // Reached only for a value outside the enumerators; the empty text then fails the comparison.
    return {};
}

TEST(Messages, EveryChoice) {
    // With 3 repeats, report "26" becomes "262626" on F2 and "R26R26R26" on F3. An empty report
    // still leaves the three R's, and "2\r" is repeated with its carriage return. AB1CR gets a
    // doubled R in each group outside the US procedures but a single one under them. The F4 text
    // is eight R's and the call suffix, or a lone "R" for the US.
    const MessageCase cases[] = {
        {"AB1CD", false, 0, 3, "EF2GH", "26", Key::F1, "", "EF2GH AB1CD"},
        {"AB1CD", false, 0, 3, "ef2gh", "26", Key::F1, "", "EF2GH AB1CD"},
        {"AB1CD", false, 0, 3, "", "", Key::F1, "", "NOCALL AB1CD"},
        {"AB1CD", false, 0, 3, "EF2GH", "26", Key::F2, "", "EF2GH AB1CD 262626"},
        {"AB1CD", false, 0, 3, "EF2GH", "26", Key::F3, "", "EF2GH AB1CD R26R26R26"},
        {"AB1CD", false, 0, 3, "EF2GH", "26", Key::F4, "", "RRRRRRRRCD"},
        {"AB1CD", false, 0, 3, "EF2GH", "26", Key::F5, "", "AB1CD RRRR73RRRR"},
        {"AB1CD", false, 0, 2, "EF2GH", "26", Key::F2, "", "EF2GH AB1CD 2626"},
        {"AB1CD", false, 0, 2, "EF2GH", "26", Key::F3, "", "EF2GH AB1CD R26R26"},
        {"AB1CR", false, 0, 3, "EF2GH", "26", Key::F3, "", "EF2GH AB1CR RR26RR26RR26"},
        {"G4ABCD", false, 0, 3, "EF2GH", "26", Key::F4, "", "RRRRRRRRABCD"},
        {"AB1CD", false, 0, 3, "EF2GH", "2\r", Key::F2, "", "EF2GH AB1CD 2\r2\r2\r"},
        {"AB1CD", false, 0, 3, "EF2GH", "", Key::F3, "", "EF2GH AB1CD RRR"},
        {"AB1CD", false, 0, 3, "EF2GH", "27", Key::F3_AFTER_ENTRY, "", "EF2GH AB1CD R27R27R27"},
        {"AB1CD", false, 0, 3, "", "", Key::F6, "NA", "CQNA AB1CD"},
        {"AB1CD", false, 0, 3, "", "", Key::F6, "", "CQ AB1CD"},
        {"AB1CD", false, 0, 3, "EF2GH", "", Key::F7, "qrz? de ab1cd", "QRZ? DE AB1CD"},
        {"AB1CD", false, 0, 3, "EF2GH", "", Key::F7, "", "?"},
        // US procedures
        {"AB1CD", true, 0, 3, "EF2GH", "26", Key::F1, "", "EF2GH AB1CD"},
        {"AB1CD", true, 0, 3, "EF2GH", "26", Key::F4, "", "R"},
        {"AB1CD", true, 0, 3, "EF2GH", "26", Key::F5, "", " R73"},
        {"AB1CD", true, 0, 3, "", "", Key::F6, "NA", "CQ AB1CD NA AB1CD"},
        {"AB1CD", true, 0, 3, "EF2GH", "26", Key::F2, "", "EF2GH AB1CD  262626"},
        {"AB1CR", true, 0, 3, "EF2GH", "26", Key::F3, "", "EF2GH AB1CR  R26R26R26"},
        // S reports
        {"AB1CD", false, 1, 3, "EF2GH", "5", Key::F2, "", "EF2GH S5 AB1CD S5 "},
        {"AB1CD", false, 1, 3, "EF2GH", "5", Key::F3, "", "EF2GH RS5 AB1CD RS5 "},
        {"AB1CD", false, 1, 3, "EF2GH", "", Key::F3, "", "EF2GH RS AB1CD RS "},
        {"AB1CD", false, 1, 3, "EF2GH", "5", Key::F3_AFTER_ENTRY, "", " RS5 "},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(messageFor(c), c.expected)
            << c.myCall << " partner " << c.partner << " key " << static_cast<int>(c.key);
    }
}

// One to four letters after the digit are taken whole, as "ABCD" from G4ABCD. Five letters, or a
// call with no digit, give the last three: "CDE" from OH2ABCDE, "DEF" from ABCDEF. Shorter and
// empty calls come back unchanged.
TEST(Messages, CallSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"AB1CD", "CD"}, {"G4ABCD", "ABCD"}, {"OH2ABCDE", "CDE"}, {"ABCDEF", "DEF"},
        {"AB1C", "C"},   {"K1A", "A"},       {"AB", "AB"},        {"", ""},
    };
    for (const auto& [call, suffix] : cases) EXPECT_EQ(callSuffixOf(call), suffix) << call;
}

// The eastern limit depends on latitude: longitude -35 is outside at latitude 40 but inside at 15.
// There is a western limit too, as -130 at latitude -30 shows.
TEST(Messages, UsProcedureBands) {
    const struct {
        float lat, lon;
        bool us;
    } cases[] = {
        {80.0f, -50.0f, true},    {80.0f, -5.0f, false},  {65.0f, -35.0f, true},
        {65.0f, -25.0f, false},   {55.0f, 175.0f, true},  {55.0f, 0.0f, false},
        {40.0f, -75.0f, true},    {40.0f, -35.0f, false}, {15.0f, -35.0f, true},
        {5.0f, -26.0f, true},     {5.0f, -24.0f, false},  {-30.0f, -60.0f, true},
        {-30.0f, -130.0f, false}, {0.0f, -60.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usProceduresAt(c.lat, c.lon), c.us) << c.lat << " " << c.lon;
}

// The roger block is made from the own call, here one that doubles the R. A message applied in a
// transmit period is appended to the sent text with its time, so the log shows the change; in a
// receive period the sent text stays as it was.
TEST(Messages, RogerBlockAndLogNote) {
    TerminalState state;
    makeMessageBlocks(state, "AB1CR", EUROPE_LAT, EUROPE_LON);
    EXPECT_EQ(state.rogerText, "RR");
    state.phase = PHASE_RECEIVE;
    state.lastSentText = "EF2GH AB1CR";
    applyMessage(state, "RRRRRRRRCR", "12:06:10");
    EXPECT_EQ(state.lastSentText, "EF2GH AB1CR") << "no note outside a transmit period";
    state.phase = PHASE_TRANSMIT;
    applyMessage(state, "AB1CR RRRR73RRRR", "12:06:40");
    EXPECT_EQ(state.lastSentText, "EF2GH AB1CR + 12:06:40 AB1CR RRRR73RRRR");
    EXPECT_EQ(state.messageText, "AB1CR RRRR73RRRR");
}

}  // namespace
}  // namespace trelvik
