// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The views after a computation: the graph and the text summary with their keys and clicks,
// and the map and scattering view opened from the summary.

#include <string>

#include "displays/calculator_state.h"

namespace trelvik {

enum class ViewsExit { MAIN_MENU, SHOWER_MENU };

ViewsExit runCalculatorViews(CalculatorContext& context);

// "+" or "-": the next or previous day, its shower, and a new table.
void stepPredictionDay(CalculatorContext& context, const std::string& command);
// A click on the graph's radiant buttons (manual radiant only): button 1 lowers, 2 raises the
// right ascension (columns 26, 27) or the declination (29, 30) and recomputes. False when the
// click is not on one of them.
bool radiantButton(CalculatorContext& context, int row, int column, int button);

}  // namespace trelvik
