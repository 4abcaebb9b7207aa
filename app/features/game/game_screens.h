#pragma once

namespace game {

/// Registers the game page for "/play/:id" with the router.
void registerGameScreens();

}  // namespace game
