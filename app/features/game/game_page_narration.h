#pragma once

#include <functional>

#include "features/game/game_page_deps.h"

namespace companion {
class NarrationController;
class NarrationGame;
}  // namespace companion

namespace game {

/// Hands the page's narration events to the companion's narration: the game-enter and dungeon lines
/// the page raises, the triggers the game raises itself (level-up, low HP, low potions, a completed
/// set, a nearby player) and the notices its sheets speak. Each event reads the narrated game through
/// `source` when it happens and is dropped while there is none.
void wireNarration(GamePageCompanionHooks& hooks, companion::NarrationController& narration,
                   std::function<companion::NarrationGame*()> source);

}  // namespace game
