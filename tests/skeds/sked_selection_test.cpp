// SPDX-License-Identifier: GPL-3.0-or-later
// What a selected sked hands to the terminal: the partner's own speed, which the receive side
// listens at, when the sked gives one.

#include <gtest/gtest.h>

#include "skeds/sked_selection.h"

namespace trelvik {
namespace {

TEST(SkedSelection, ThePartnersSpeedComesFromRxsp) {
    SkedRecord sked;
    sked.dateTime = "24-12.1205";
    sked.call = "SM7/XY";
    sked.freq = "144";
    sked.speed = 1000;
    sked.rxsp = 1500;
    SkedSelection selection = selectionOf(sked, "12-24-2026");
    EXPECT_EQ(selection.msSpeedLpm, 1000);
    EXPECT_EQ(selection.partnerSpeedLpm, 1500);
    EXPECT_EQ(selection.partnerCall, "SM7XY");
    sked.rxsp = 0;
    EXPECT_EQ(selectionOf(sked, "12-24-2026").partnerSpeedLpm, 0);
}

}  // namespace
}  // namespace trelvik
