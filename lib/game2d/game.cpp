#include "game2d/game.h"

namespace game2d {

Game::Game() {
    markMountedRoot();
    world_ = add(std::make_unique<Component>());
    camera_ = add(std::make_unique<CameraComponent>(world_));
    processLifecycle();
    camera_->setViewportSize(canvasSize_);
}

Game::~Game() = default;

void Game::setCanvasSize(QSizeF size) {
    canvasSize_ = size;
    camera_->setViewportSize(size);
}

void Game::update(double dt) {
    elapsed_ += dt;
    // The world updates through the tree; the camera follows after the world has moved.
}

void Game::render(Canvas& canvas) { camera_->renderView(canvas); }

}  // namespace game2d
