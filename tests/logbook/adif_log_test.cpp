// SPDX-License-Identifier: GPL-3.0-or-later
// The station log trelvik.adi: the record of a worked run read back field by field, the header
// of a new file, values that cannot be written, and whole records on a full disk.

#include "logbook/adif_log.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "logbook/report_form.h"
#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "platform/rig/rig.h"
#include "platform/rig/rig_recording.h"
#include "propagation/propagation_state.h"
#include "terminal/contact_notes.h"
#include "testing/adif_reader.h"
#include "testing/fault_small_disk.h"
#include "tests/terminal/terminal_fixture.h"

namespace trelvik {
namespace {

using test::AdifFields;
using test::readAdif;

// Fills in one complete meteor-scatter contact, has it written as an ADIF record, and parses the
// resulting text to compare it with the expected fields. The fixture supplies a run that is fit to
// be logged, so a test changes just the values it is about. File tests go through
// writeContactRecord, while one calls contactRecord directly to see the fields without a file.
// Failed writes show up as numbers in errors. The last two tests need no fixture: they check the
// text conversions and the recognition of reports in received text.
class AdifLog : public test::TerminalFixture {
  protected:
    AdifLog() {
        station.myCall = "AB1CD";
        station.myLocator = "JO12AB";
        station.msSpeedLpm = 1500;
        station.txPowerW = 400.0f;
        station.frequencyMhz = 144;
        records.state.phase = PHASE_RECEIVE;
        records.state.partnerCall = "EF2GH";
        records.run.runMyCall = "AB1CD";
        records.contact.startDate = "12-24-2026";
        records.contact.startTime = "12:05:00";
        records.contact.ownPeriods = 3;
        records.contact.reportSent = "26";
        records.contact.reportReceived = "37";
        records.contact.qsoComplete = "Y";
        propagation.shower.currentShowerText = "Ursids";
    }
    // Reads from the fixture's folder, so it does not see a log written while the working
    // directory is elsewhere, as in the full-disk test.
    std::string adiText() const {
        std::string text;
        readWholeFile(folder.dir() / ADIF_LOG_FILE, text);
        return text;
    }

    PropagationState propagation;
};

TEST_F(AdifLog, TheRecordOfAWorkedRunReadsBackFieldByField) {
    auto rig = std::make_unique<RecordingRig>(clock, 0);
    rig->told = {144360500.0, "CW"};
    pc.setRig(std::move(rig));
    records.contact.rigFrequencyHz = 144360500.0;
    records.contact.rigMode = "CW";
    records.state.partnerLocatorKnown = 1;
    propagation.path.partnerLocator = "kp20le";
    // The fixture's clock stands at 12:04:00; six minutes in microseconds bring it to 12:10:00,
    // the time expected in both TIME_OFF and CREATED_TIMESTAMP.
    clock.advance(6 * 60 * 1000000LL);
    writeContactRecord(console, records, station, propagation, errors);

    const test::AdifFile file = readAdif(adiText());
    ASSERT_TRUE(file.ok) << file.problem;
    EXPECT_EQ(file.headerCount, 1);
    EXPECT_EQ(file.header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(file.header.at("CREATED_TIMESTAMP"), "20261224 121000");
    ASSERT_EQ(file.records.size(), 1u);
    // 144360500 Hz becomes 144.3605 MHz in the 2m band, and the locator kp20le comes back in upper
    // case. QSO_DATE_OFF is absent because the run starts and ends on the same day.
    const AdifFields expected = {
        {"CALL", "EF2GH"},
        {"QSO_DATE", "20261224"},
        {"TIME_ON", "120500"},
        {"TIME_OFF", "121000"},
        {"BAND", "2m"},
        {"FREQ", "144.3605"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"MS_SHOWER", "Ursids"},
        {"RST_SENT", "26"},
        {"RST_RCVD", "37"},
        {"QSO_COMPLETE", "Y"},
        {"GRIDSQUARE", "KP20LE"},
        {"MY_GRIDSQUARE", "JO12AB"},
        {"STATION_CALLSIGN", "AB1CD"},
        {"TX_PWR", "400"},
        {"COMMENT", "MS CW 1500 LPM, 3 own periods, rig CW"},
    };
    EXPECT_EQ(file.records[0], expected);
    EXPECT_TRUE(errors.errors.empty());

    // Once per run; the next run's record follows without a second header.
    writeContactRecord(console, records, station, propagation, errors);
    // The first write marked the contact as written, which is why the repeated call added nothing.
    // The copy inherits that mark, so without clearing it the IJ3KL record would be skipped as
    // well.
    TerminalRecords next = records;
    next.contact.written = false;
    next.state.partnerCall = "IJ3KL";
    writeContactRecord(console, next, station, propagation, errors);
    const test::AdifFile again = readAdif(adiText());
    ASSERT_TRUE(again.ok) << again.problem;
    EXPECT_EQ(again.headerCount, 1);
    ASSERT_EQ(again.records.size(), 2u);
    EXPECT_EQ(again.records[1].at("CALL"), "IJ3KL");
}

TEST_F(AdifLog, NothingKnownIsLeftOutAndNothingIsInvented) {
    // No rig: the station's frequency; no reports, no shower, no locator, no power.
    records.contact.reportSent.clear();
    records.contact.reportReceived.clear();
    records.contact.qsoComplete.clear();
    // A radiant given as coordinates is not a shower name, so MS_SHOWER must be missing from the
    // result.
    propagation.shower.currentShowerText = "RA,DE=120,+30";
    station.frequencyMhz = 432;
    station.txPowerW = 0.0f;
    station.myLocator = "JO12";
    // The call of the run decides: station.myCall is still AB1CD, yet NOCALL here leaves
    // STATION_CALLSIGN out.
    records.run.runMyCall = "NOCALL";
    // The end date is a day after the start date, which is what brings QSO_DATE_OFF into the
    // expected fields.
    const AdifRecord record =
        contactRecord(records, station, propagation, RigReading{}, "12-25-2026", "00:02:30");
    AdifFields written;
    // A record may carry fields without a usable value. isAdifString is false for an empty string,
    // so this filter keeps only the fields that have something to write.
    for (const AdifField& field : record) {
        if (isAdifString(field.value)) written[field.name] = field.value;
    }
    const AdifFields expected = {
        {"CALL", "EF2GH"},
        {"QSO_DATE", "20261224"},
        {"TIME_ON", "120500"},
        {"QSO_DATE_OFF", "20261225"},
        {"TIME_OFF", "000230"},
        {"BAND", "70cm"},
        {"FREQ", "432"},
        {"MODE", "CW"},
        {"PROP_MODE", "MS"},
        {"MY_GRIDSQUARE", "JO12"},
        {"COMMENT", "MS CW 1500 LPM, 3 own periods"},
    };
    EXPECT_EQ(written, expected);
}

TEST_F(AdifLog, ARunWithoutAPartnerOrAnOwnPeriodWritesNothing) {
    const struct {
        const char* call;
        int ownPeriods;
    } cases[] = {{"", 3}, {"NOCALL", 3}, {"nobody", 3}, {"EF2GH", 0}, {"EF2G\xC4", 3}};
    for (const auto& c : cases) {
        // Each case gets its own copy, so a written mark set by one case could not hide a wrong
        // write in a later one.
        TerminalRecords run = records;
        run.state.partnerCall = c.call;
        run.contact.ownPeriods = c.ownPeriods;
        writeContactRecord(console, run, station, propagation, errors);
    }
    // Not even the header may be written, so the file must not exist after all five cases.
    EXPECT_FALSE(std::filesystem::exists(folder.dir() / ADIF_LOG_FILE));
}

TEST_F(AdifLog, AValueOutsideAsciiIsLeftOutNotWrittenInPart) {
    records.contact.reportReceived = "2\x82";
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the d of "ds" would become part of the escape.
    propagation.shower.currentShowerText =
        "Gemin\xA1"
        "ds";
    records.contact.rigMode = "CW\n";
    writeContactRecord(console, records, station, propagation, errors);
    const std::string text = adiText();
    for (char c : text) {
        // Where char is signed, the byte 0x82 would be -126; the cast makes it 130, which is also
        // the number a failure prints.
        const auto code = static_cast<unsigned char>(c);
        EXPECT_TRUE((code >= 32 && code <= 126) || c == '\r' || c == '\n') << int(code);
    }
    const test::AdifFile file = readAdif(text);
    ASSERT_TRUE(file.ok) << file.problem;
    ASSERT_EQ(file.records.size(), 1u);
    // The unusable values lose their whole field, name included, while their neighbour RST_SENT
    // stays in the same record.
    EXPECT_EQ(file.records[0].count("RST_RCVD"), 0u);
    EXPECT_EQ(file.records[0].count("MS_SHOWER"), 0u);
    EXPECT_EQ(file.records[0].at("RST_SENT"), "26");
}

TEST_F(AdifLog, AFailedWriteTakesTheRecordBackWholeAndGoesToTheErrorHandler) {
    writeContactRecord(console, records, station, propagation, errors);
    const std::string before = adiText();
    TerminalRecords next = records;
    // Without this the copy would count as already logged, and the injected failure would never be
    // met.
    next.contact.written = false;
    // The failure stays in force until it is set back to 0, so it is switched off before anything
    // else is checked.
    injectWriteFailure(ENOSPC);
    writeContactRecord(console, next, station, propagation, errors);
    injectWriteFailure(0);
    EXPECT_EQ(adiText(), before);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors[0], ERR_DISK_FULL);
}

TEST_F(AdifLog, OnARealFullDiskOnlyWholeRecordsStay) {
    test::SmallDisk disk("adif", 64 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    // The log is written to the working directory, so changing it moves the log onto the small
    // disk.
    std::filesystem::current_path(disk.dir());
    // Fill the disk nearly, then append records until one does not fit.
    {
        // 65536 - 3000 = 62536 bytes of filler leave room for some records but not for 40, so the
        // loop meets the full disk after a few writes.
        std::string filler(64 * 1024 - 3000, 'x');
        appendToFile(disk.dir() / "filler", filler);
    }
    int written = 0;
    // The limit of 40 ends the loop if no write ever fails; the assertion on errors then reports
    // it.
    for (int i = 0; i < 40 && errors.errors.empty(); ++i) {
        // A fresh copy on each turn keeps the written mark out of records, so each call really
        // tries to append.
        TerminalRecords run = records;
        writeContactRecord(console, run, station, propagation, errors);
        if (errors.errors.empty()) ++written;
    }
    std::string text;
    readWholeFile(disk.dir() / ADIF_LOG_FILE, text);
    // Go back before the assertions, since a failing ASSERT leaves the test at once and the
    // process would stay in the small disk's folder.
    std::filesystem::current_path(folder.dir());
    ASSERT_FALSE(errors.errors.empty()) << "the disk never filled";
    EXPECT_EQ(errors.errors[0], ERR_DISK_FULL);
    const test::AdifFile file = readAdif(text);
    ASSERT_TRUE(file.ok) << file.problem;
    // The record that did not fit was not counted, so any remainder of it would show as a parse
    // problem or a wrong number of records.
    EXPECT_EQ(static_cast<int>(file.records.size()), written);
}

TEST(AdifText, DatesTimesFrequenciesBandsAndGridSquares) {
    EXPECT_EQ(adifDate("02-29-2028"), "20280229");
    EXPECT_EQ(adifDate("2-29-2028"), "");
    EXPECT_EQ(adifTime("23:59:07"), "235907");
    EXPECT_EQ(adifTime("23:59"), "");
    // 148 MHz still belongs to 2m, so the upper band edge is included. 149 MHz keeps its frequency
    // but has no band, and 0 Hz gives neither.
    const struct {
        double hz;
        const char* mhz;
        const char* band;
    } frequencies[] = {
        {144360000.0, "144.36", "2m"},
        {50270500.0, "50.2705", "6m"},
        {432000000.0, "432", "70cm"},
        {1296200000.0, "1296.2", "23cm"},
        {28120000.0, "28.12", "10m"},
        {70200000.0, "70.2", "4m"},
        {148000000.0, "148", "2m"},
        {149000000.0, "149", ""},
        {0.0, "", ""},
    };
    for (const auto& f : frequencies) {
        EXPECT_EQ(adifFrequencyMhz(f.hz), f.mhz) << f.hz;
        EXPECT_EQ(adifBand(f.hz), f.band) << f.hz;
    }
    // Valid locators have 4, 6 or 8 characters here and come back in upper case. S lies past the
    // last field letter R, Z past the last subsquare letter X, and JOAB12 has letters where digits
    // belong.
    const struct {
        const char* locator;
        const char* grid;
    } grids[] = {{"JO12AB", "JO12AB"},
                 {"kp20le", "KP20LE"},
                 {"JO12", "JO12"},
                 {"JO12AB34", "JO12AB34"},
                 {"SO12AB", ""},
                 {"JO12AZ", ""},
                 {"JO1", ""},
                 {"JOAB12", ""},
                 {"", ""}};
    for (const auto& g : grids) EXPECT_EQ(adifGridSquare(g.locator), g.grid) << g.locator;
    // The result is not padded to three decimals: 200 stays "200", not "200.000".
    EXPECT_EQ(adifNumber(200.0, 3), "200");
    EXPECT_EQ(adifNumber(0.5, 3), "0.5");
    EXPECT_EQ(adifNumber(1500.25, 3), "1500.25");
    // Space (32) and ~ (126) are the two ends of the accepted range; a tab (9) falls below it.
    EXPECT_TRUE(isAdifString("EF2GH ~"));
    EXPECT_FALSE(isAdifString(""));
    EXPECT_FALSE(isAdifString("\xC4"));
    EXPECT_FALSE(isAdifString("a\tb"));
}

TEST(ContactValuesTest, TheReportFormOfAConfirmedText) {
    // Repeats shrink to one report and leading R's are dropped, so r26r26 gives 26. Digits inside
    // a call do not count, nor do pairs such as 61, 25 or 73. 2736 runs two different pairs
    // together and gives nothing, while 2727 36 gives the separate 36.
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"ef2gh ab1cd 272727", "27"},
        {"r26r26", "26"},
        {"26", "26"},
        {"ef2gh+r37", "37"},
        {"s5 ab1cd s5", "S5"},
        {"rs4", "S4"},
        {"rrrr73rrrr", ""},
        {"ab1cd ef2gh", ""},
        {"2727 36", "36"},
        {"2736", ""},
        {"61", ""},
        {"25", ""},
        {"rr26rr26", "26"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(reportFormIn(c.text), c.report) << c.text;

    ContactValues contact;
    noteConfirmedText(contact, "ef2gh 262626");
    noteConfirmedText(contact, "ef2gh ab1cd");
    EXPECT_EQ(contact.reportReceived, "26") << "a text without a report keeps the last one";
    // A later report replaces the earlier one, so the contact ends with the last report confirmed.
    noteConfirmedText(contact, "r37");
    EXPECT_EQ(contact.reportReceived, "37");
}

}  // namespace
}  // namespace trelvik
