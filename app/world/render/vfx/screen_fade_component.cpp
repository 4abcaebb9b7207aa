/*
 * Runs a colour flash as a small state machine: activate resets the clock, update turns the
 * elapsed time into an opacity, and render fills the component's area with it. The derived classes
 * supply colour and timings.
 */
#include "world/render/vfx/screen_fade_component.h"

#include <algorithm>

#include "game2d/canvas.h"

namespace vfx {

ScreenFadeComponent::ScreenFadeComponent(QColor colour, QSizeF size, double up, double hold, double down)
    : colour_(colour), up_(up), hold_(hold), down_(down) {
    setSize(size);
    setPriority(-1);
}

void ScreenFadeComponent::activate() {
    if (active_) return;
    active_ = true;
    time_ = 0;
    flash_ = 0;
}

void ScreenFadeComponent::update(double dt) {
    if (!active_) return;
    time_ += dt;
    // Strict comparisons skip a phase of length 0, so its division is not reached. With the death
    // timings, 0.8 s is 0.25 into the fall, giving 0.3 * (1 - 0.25 / 0.5) = 0.15.
    if (time_ < up_) {
        flash_ = kPeak * time_ / up_;
    } else if (time_ < up_ + hold_) {
        flash_ = kPeak;
    } else if (time_ < up_ + hold_ + down_) {
        flash_ = kPeak * (1 - (time_ - up_ - hold_) / down_);
    } else {
        flash_ = 0;
        active_ = false;
    }
}

void ScreenFadeComponent::render(game2d::Canvas& canvas) {
    if (flash_ <= 0) return;
    QColor c = colour_;
    c.setAlphaF(float(std::clamp(flash_, 0.0, 1.0)));
    canvas.fillRect(QRectF(QPointF(), size()), c);
}

DeathFadeComponent::DeathFadeComponent(QSizeF canvasSize)
    : ScreenFadeComponent(QColor(255, 0, 0), canvasSize, 0.15, 0.4, 0.5) {}

RespawnFadeComponent::RespawnFadeComponent(QSizeF viewportSize)
    : ScreenFadeComponent(QColor(255, 255, 255), viewportSize, 0.15, 0.2, 0.25) {}

void RespawnFadeComponent::update(double dt) {
    // A parent that is no PositionComponent leaves the size as it was.
    if (auto* screen = dynamic_cast<game2d::PositionComponent*>(parent()); screen && screen->size() != size())
        setSize(screen->size());
    ScreenFadeComponent::update(dt);
}

}  // namespace vfx
