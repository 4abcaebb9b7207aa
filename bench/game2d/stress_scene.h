#pragma once

#include <memory>

#include "game2d/game.h"

namespace stress {

/// The stress scene on our engine: culled map batch, 198 animated actors with name labels,
/// additive tinted particles, a panning camera.
class StressScene {
public:
    StressScene();
    game2d::Game& game() { return game_; }
    /// Advances one fixed step (actors, particles, camera).
    void step();

private:
    game2d::Game game_;
    double time_ = 0;
};

}  // namespace stress
