/*
 * Keeps the point that the camera follows a little ahead of a moving player. Each update passes
 * the camera's visible size to the look-ahead step, which reads the player through the hooks,
 * decides whether they are moving, picks a wanted offset and eases the kept one towards it. The
 * offset and the moving flag carry over from step to step until a reset clears them.
 */
#include "world/render/camera_lead_target.h"

#include <algorithm>
#include <cmath>

#include "game2d/game.h"

namespace game {

CameraLeadTarget::CameraLeadTarget(Inputs inputs) : inputs_(std::move(inputs)) {}

void CameraLeadTarget::resetLead() {
    leadOffset_ = QPointF(0, 0);
    moving_ = false;
    if (inputs_.player)
        if (const auto player = inputs_.player()) setPosition(player->position);
}

void CameraLeadTarget::update(double dt) {
    game2d::Game* game = findGame();
    const QSizeF visible = game ? game->camera().visibleWorldRect().size() : QSizeF(0, 0);
    stepLead(dt, visible);
}

void CameraLeadTarget::stepLead(double dt, QSizeF visibleSize) {
    const auto player = inputs_.player ? inputs_.player() : std::nullopt;
    if (!player) return;
    const QPointF v = player->screenVelocity;
    const double s = v.x() * v.x() + v.y() * v.y();
    // Between the two limits the flag keeps its value: 30 px/s (900 squared) neither starts nor
    // stops the lead, so it can't flicker.
    if (moving_ && s <= kStopSpeedSq) moving_ = false;
    else if (!moving_ && s >= kStartSpeedSq) moving_ = true;

    const int strength = inputs_.lookAheadStrength ? inputs_.lookAheadStrength() : 2;
    const bool following = !inputs_.cameraFollowing || inputs_.cameraFollowing();
    const bool busy = player->state == zone::ActorState::attack || player->state == zone::ActorState::hit;
    QPointF target(0, 0);
    if (strength > 0 && following && moving_ && !busy && s > 0) {
        const double f = player->state == zone::ActorState::run ? 0.11 : 0.07;
        // In an 800 by 600 view a run gives min(66, 64) = 64 and a walk 42, before strength
        // multiplies it.
        const double d = std::min(std::min(visibleSize.width(), visibleSize.height()) * f, kMaxLead);
        target = v / std::sqrt(s) * d * strength;
    }
    double tau = 0.6;
    const double targetSq = target.x() * target.x() + target.y() * target.y();
    if (targetSq >= 1e-6) {
        const double dot = target.x() * leadOffset_.x() + target.y() * leadOffset_.y();
        const double leadSq = leadOffset_.x() * leadOffset_.x() + leadOffset_.y() * leadOffset_.y();
        if (dot < 0) tau = 0.8;  // reversing
        else tau = targetSq > leadSq ? 0.55 : 0.6;
    }
    // A dt longer than tau lands on the target instead of overshooting it.
    const double k = std::clamp(dt / tau, 0.0, 1.0);
    leadOffset_ += (target - leadOffset_) * k;
    setPosition(player->position + leadOffset_);
}

}  // namespace game
