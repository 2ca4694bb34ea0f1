// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The graphic title screen and main menu of a "VGA" station: star field, globe and planet,
// the spacecraft whose body holds the menu buttons, the vector title, the start-up animation.

#include <array>
#include <cstdint>

namespace trelvik {

class Console;

inline constexpr int ANIMATION_POINTS = 40;

// Kept for a run: the title grows on its first drawing only; the animation's point tables.
struct MenuGraphicsState {
    std::int16_t titleScale = 0;
    std::array<std::int16_t, ANIMATION_POINTS> animationX{};
    std::array<std::int16_t, ANIMATION_POINTS> animationY{};
};

// The 640x350 16-colour mode with the star field in both bands.
void drawTitleScreen(Console& console);
// Globe and planet, spacecraft and buttons, then the vector title, over the title screen.
void drawMainMenu(Console& console, MenuGraphicsState& state);
void drawGlobeAndPlanet(Console& console);
void drawSpacecraft(Console& console);
void drawMenuButtons(Console& console);
void drawVectorTitle(Console& console, MenuGraphicsState& state);
void playStartAnimation(Console& console, MenuGraphicsState& state);

}  // namespace trelvik
