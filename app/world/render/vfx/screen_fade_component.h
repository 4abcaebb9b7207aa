#pragma once

#include <QColor>
#include <QSizeF>

#include "game2d/position_component.h"

namespace vfx {

/// A full-screen colour flash: inactive until activated, then its opacity rises linearly to 0.3,
/// holds and falls back to 0; an activation while it runs is ignored.
class ScreenFadeComponent : public game2d::PositionComponent {
public:
    static constexpr double kPeak = 0.3;

    bool isActive() const { return active_; }
    void activate();
    /// The current opacity of the flash's colour.
    double flashOpacity() const { return flash_; }

protected:
    ScreenFadeComponent(QColor colour, QSizeF size, double up, double hold, double down);
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    QColor colour_;
    double up_;
    double hold_;
    double down_;
    bool active_ = false;
    double time_ = 0;
    double flash_ = 0;
};

/// The red flash of the own character's death; keeps the canvas size it was created with.
class DeathFadeComponent : public ScreenFadeComponent {
public:
    explicit DeathFadeComponent(QSizeF canvasSize);
};

/// The white flash of the respawn; follows its parent's size.
class RespawnFadeComponent : public ScreenFadeComponent {
public:
    explicit RespawnFadeComponent(QSizeF viewportSize);

protected:
    void update(double dt) override;
};

}  // namespace vfx
