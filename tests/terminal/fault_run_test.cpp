// SPDX-License-Identifier: GPL-3.0-or-later
// A whole terminal run when the disk fills up under the QSO log and when the keying device
// goes away in the middle of a transmission: the program keeps its periods and keying.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/keying/keying_line.h"
#include "shell/run_time_errors.h"
#include "tests/terminal/scenario_fixture.h"

namespace trelvik {
namespace {

using test::RunEnd;
using test::Scenario;

// "Y" at 12:04 with 2.5-minute periods: own transmissions from 12:05:00 and 12:10:00.
const char* const TWO_TRANSMISSIONS =
    "key Enter\n"
    "until 12:04:00\n"
    "key Y\n"
    "key F1\n"
    "type EF2GH\n"
    "key Enter\n"
    "until 12:06:00\n"
    "snap first\n"
    "until 12:13:00\n";

// The same without snapshots, for a disk that takes no files.
const char* const TWO_TRANSMISSIONS_UNSEEN =
    "key Enter\n"
    "until 12:04:00\n"
    "key Y\n"
    "key F1\n"
    "type EF2GH\n"
    "key Enter\n"
    "until 12:13:00\n";

TEST(FaultRun, FullDiskLosesTheLogLinesButNotTheRun) {
    Scenario scenario("2026-12-24T12:03:50", TWO_TRANSMISSIONS_UNSEEN);
    injectWriteFailure(ENOSPC);
    const RunEnd end = scenario.run();
    injectWriteFailure(0);
    EXPECT_EQ(end, RunEnd::END_OF_RUN);
    const auto& errors = scenario.errors.errors;
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(
        std::all_of(errors.begin(), errors.end(), [](int e) { return e == ERR_DISK_FULL; }));
    EXPECT_EQ(scenario.logText(), "") << "no part of a failed line is left";
    const auto texts = scenario.keyedTexts();
    ASSERT_EQ(texts.size(), 2u) << "both periods were keyed";
    for (const std::string& text : texts) EXPECT_EQ(text.rfind("#DE AB1CD", 0), 0u) << text;
    EXPECT_EQ(scenario.pc().keyingLine(COM1_ADDRESS).lastValue(), 0);
}

// A serial line whose device disappears after some edges, as SerialKeyingLine then behaves:
// the first reason kept, the line up, later writes ignored.
class VanishingKeyingLine : public KeyingLine {
  public:
    explicit VanishingKeyingLine(int writesBeforeGone) : left_(writesBeforeGone) {}
    void write(int value) override {
        if (!failure_.empty()) return;
        if (left_-- <= 0) {
            failure_ = "/dev/ttyUSB0: Input/output error";
            last_ = 0;
            return;
        }
        last_ = value;
        if (value != 0) ++keyDowns;
    }
    int lastValue() const override { return last_; }
    std::string failure() const override { return failure_; }
    int keyDowns = 0;

  private:
    int left_ = 0;
    int last_ = 0;
    std::string failure_;
};

TEST(FaultRun, KeyingDeviceGoneMidTransmissionIsShownAndTheRunGoesOn) {
    Scenario scenario("2026-12-24T12:03:50", TWO_TRANSMISSIONS);
    auto line = std::make_unique<VanishingKeyingLine>(200);
    VanishingKeyingLine& vanishing = *line;
    scenario.pc().setKeyingLine(COM1_ADDRESS, std::move(line));
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    EXPECT_FALSE(vanishing.failure().empty()) << "the device went away during the first period";
    EXPECT_GT(vanishing.keyDowns, 50);
    const std::string shown = "KEYING LINE: /dev/ttyUSB0: Input/output error - going on unkeyed";
    EXPECT_EQ(scenario.snapText("first", 24, 2, 1 + static_cast<int>(shown.size())), shown);
    // The sequencer went on into the second period and logged both.
    const std::string log = scenario.logText();
    EXPECT_NE(log.find("12:05:00 p1  T EF2GH AB1CD\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("12:10:00 p2  T EF2GH AB1CD\r\n"), std::string::npos) << log;
    EXPECT_EQ(vanishing.lastValue(), 0);
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

TEST(FaultRun, AKeyingLineThatCannotBeOpenedIsToldInFullFromTheStartAndLoggedOnce) {
    Scenario scenario("2026-12-24T12:04:00",
                      "key Enter\nwait 3\nsnap question\nkey Y\nkey F1\ntype EF2GH\nkey Enter\n"
                      "until 12:05:10\nsnap first\nuntil 12:10:10\nsnap second\n");
    const std::string reason = "cannot open /nonexistent: No such file or directory";
    scenario.pc().setKeyingLine(COM1_ADDRESS, std::make_unique<UnavailableKeyingLine>(reason));
    EXPECT_EQ(scenario.run(), RunEnd::END_OF_RUN);
    const std::string shown = "KEYING LINE: " + reason + " - not keyed";
    for (const char* snap : {"question", "first", "second"}) {
        EXPECT_EQ(scenario.snapText(snap, 24, 1, 80),
                  " " + shown + std::string(79 - shown.size(), ' '))
            << snap;
    }
    // Once, in the log's own style, before the first period that claims a transmission.
    const std::string log = scenario.logText();
    const std::string note = "               NOT KEYED         @12:04:0";
    const std::size_t at = log.find(note);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(note, at + 1), std::string::npos) << log;
    EXPECT_NE(log.find(reason + "\r\n12:05:00 p1  T EF2GH AB1CD\r\n"), std::string::npos) << log;
    EXPECT_EQ(
        log.rfind("-----------------24-12-2026-Trelvik v4.4 -------------------\r\n" + note, 0), 0u)
        << log;
}

}  // namespace
}  // namespace trelvik

namespace trelvik {
namespace {

// The program's handler; the disk is well again once its message is up, so that the
// snapshots after it can be written.
class DiskFullOnce : public ErrorHandler {
  public:
    explicit DiskFullOnce(Console& console) : handler_(console) {}
    void handleRunTimeError(int errorNumber) override {
        injectWriteFailure(0);
        handler_.missingFileKind = missingFileKind;
        handler_.handleRunTimeError(errorNumber);
    }

  private:
    RunTimeErrorHandler handler_;
};

TEST(FaultRun, AfterDiskFullTheWholeOperatingScreenComesBack) {
    // The log of the first period meets the full disk at 12:07:30; Space goes on.
    const std::string contact = TWO_TRANSMISSIONS_UNSEEN;
    const std::string script = contact.substr(0, contact.find("until 12:13:00")) +
                               "until 12:07:40\nsnap message\nkey Space\nwait 1\nsnap back\n";
    for (const char* display : {"VGA", "CGA"}) {
        Scenario scenario("2026-12-24T12:03:50", script);
        scenario.station.displayType = display;
        DiskFullOnce errors(scenario.console());
        scenario.errorHandler = &errors;
        injectWriteFailure(ENOSPC);
        const RunEnd end = scenario.run();
        injectWriteFailure(0);
        EXPECT_EQ(end, RunEnd::END_OF_RUN) << display;
        EXPECT_EQ(scenario.snapText("message", 1, 1, 11), " Disk full!") << display;
        const struct {
            int row;
            int first;
            const char* text;
        } shown[] = {
            {1, 2, "RECEIVE PERIOD"}, {3, 2, "Message: EF2GH AB1CD"},
            {7, 2, "Running @"},      {11, 2, "PATH and SHOWER DATA to:"},
            {20, 2, " F1    F2"},     {21, 2, "CALLS CALLS"},
            {25, 40, "Alt+X B P"},
        };
        for (const auto& s : shown) {
            const int last = s.first + static_cast<int>(std::string(s.text).size()) - 1;
            EXPECT_EQ(scenario.snapText("back", s.row, s.first, last), s.text) << display;
        }
    }
}

}  // namespace
}  // namespace trelvik
