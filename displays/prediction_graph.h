// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The 24-hour prediction graph: efficiency, path loss, waiting time, shower ZHR and sporadic
// rate of the day's 48 half hours, in the 16-colour layout (with the mouse readout) or the
// two-colour layout of a "CGA" station.

#include <string>

#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

enum class GraphLayout { SIXTEEN_COLOUR, TWO_COLOUR };

// Where the graph puts entry i and its values. first: the point of entry 0, which is placed
// by the absolute value of the mapping.
int graphX(int i);
int rateY(GraphLayout layout, float value, bool first);  // efficiency, ZHR, rates, waiting
int efficiencyY(GraphLayout layout, std::int16_t efficiencyPct, bool first);
int lossY(GraphLayout layout, std::int16_t pathLossDb, bool first);
// The loss curve needs the shower reflection at both ends of a segment (and, for a segment
// ending at an even entry, at the entry after it).
bool lossSegmentDrawn(const DayPrediction& day, int i);
bool waitSegmentDrawn(const DayPrediction& day, int i);

std::string graphDateText(const TimeAndRadiant& time);  // "14-  8- 1998"
// "JO65AA  45°  1234kmPerseids": the shower text cut to 8 characters.
std::string graphBottomLine(const PathGeometry& path, const std::string& showerText);
// The 32 characters of the readout for mouse pixel column x: the whole hour under it.
std::string graphReadoutText(const DayPrediction& day, int mouseX);

// 16 colours: draws over the active 640x350 screen and returns. Two colours: switches to
// 640x200, draws, and returns after a key or a left click.
void drawDayGraph(Console& console, const StationParameters& station,
                  const PropagationState& state);
// The readout on the bottom row for the mouse position (16-colour layout only).
void showGraphReadout(Console& console, const StationParameters& station, const DayPrediction& day);

}  // namespace trelvik
