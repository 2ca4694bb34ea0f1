// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a sked's info text tells about the partner: locator, antenna gain, power.

#include <optional>
#include <string>

namespace trelvik {

// The partner's locator among the info's words (upper case), or nothing.
std::optional<std::string> extractPartnerLocator(const std::string& info);

// The partner's antenna gain in dBd from an element count such as 17EL or 4*17EL; the own
// gain when the info gives none.
float parsePartnerGain(const std::string& info, float ownGainDbd);

// The partner's power in watts from a word such as 500W or 1.5KW; nothing when none is given.
std::optional<float> parsePartnerPower(const std::string& info);

// The ERP formula of the station file: the gain factor over a dipole rounded to one decimal,
// times the power, in kW.
float erpKwFor(float gainDbd, float powerW);

}  // namespace trelvik
