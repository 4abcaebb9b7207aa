#pragma once

#include <QSizeF>
#include <memory>

#include "game2d/camera_component.h"
#include "game2d/component.h"

namespace game2d {

/// The root of a component tree: a world and a camera that looks at it. Time advances only
/// through update(dt), so everything that counts the tree's time (timers, effects, animations)
/// runs slow when frames are slow.
class Game : public Component {
public:
    Game();
    ~Game() override;

    Component& world() { return *world_; }
    CameraComponent& camera() { return *camera_; }
    /// Size of the canvas the game draws on (the view's size in logical pixels).
    QSizeF canvasSize() const { return canvasSize_; }
    void setCanvasSize(QSizeF size);
    /// Total tree time in seconds (sum of update steps).
    double elapsed() const { return elapsed_; }

    /// Advances the tree by dt seconds.
    void update(double dt) override;
    /// Draws the camera's view of the world and its screen-space viewport.
    void render(Canvas& canvas) override;
    Game* asGame() override { return this; }
    /// The world is drawn by the camera, never directly.
    void renderTree(Canvas& canvas) override { render(canvas); }

private:
    Component* world_;
    CameraComponent* camera_;
    QSizeF canvasSize_{1280, 720};
    double elapsed_ = 0;
};

}  // namespace game2d
