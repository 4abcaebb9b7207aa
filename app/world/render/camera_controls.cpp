/*
 * Turns taps, drags, pinches, trackpad gestures and wheel steps into camera moves, zoom changes
 * and requests passed out through optional hooks. Zoom changes all end in zoomTo, which clamps
 * them. Touch and trackpad gestures share pinchStartZoom, and trackpadActive makes the touch scale
 * handlers stand aside while a trackpad gesture runs. A one-finger drag ends the following of the
 * player, and recentring takes it up again.
 */
#include "world/render/camera_controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/event_loop.h"
#include "game2d/camera_component.h"
#include "game2d/effects.h"
#include "game2d/perlin_noise.h"
#include "world/iso_hunt_world.h"
#include "world/render/camera_lead_target.h"
#include "world/render/iso_projection.h"
#include "world/render/remote_player_component.h"
#include "world/render/town_npc_component.h"

namespace game {

CameraControls::CameraControls(game2d::CameraComponent& camera, Hooks hooks) : camera_(camera), hooks_(std::move(hooks)) {}

double CameraControls::zoom() const { return camera_.zoom(); }

void CameraControls::zoomTo(double zoom) { camera_.setZoom(std::clamp(zoom, kMinZoom, kMaxZoom)); }

void CameraControls::zoomBy(double factor) { zoomTo(zoom() * factor); }

// Checks the mounted effects first, then the shake added last; shake_ is a plain pointer, so it is
// read only after shakeGuard_ has tested true.
bool CameraControls::shakeRunning() const {
    for (const auto& child : camera_.viewfinder().children()) {
        auto* move = dynamic_cast<game2d::MoveByEffect*>(child.get());
        if (move && !move->isRemoving() && !move->isFinished()) return true;
    }
    // A shake added this frame is not mounted yet.
    return shakeGuard_ && shake_ && !shake_->isFinished() && !shake_->isRemoving();
}

void CameraControls::triggerCameraShake(double duration, double magnitude) {
    if (hooks_.screenShakeEnabled && !hooks_.screenShakeEnabled()) return;
    if (hooks_.lowSpec && hooks_.lowSpec()) return;
    // A trigger during a running shake is dropped, so offsets do not add up.
    if (shakeRunning()) return;
    const game2d::PerlinNoise noise(1337, 0.01, game2d::PerlinNoise::Interpolation::Quintic);
    auto effect = std::make_unique<game2d::MoveByEffect>(QPointF(magnitude, magnitude),
                                                         game2d::EffectController::noise(duration, noise));
    shakeGuard_ = effect->guard();
    shake_ = camera_.viewfinder().add(std::move(effect));
}

void CameraControls::_recenterOnPlayer(std::optional<double> zoom) {
    if (zoom) zoomTo(*zoom);
    camera_.stop();
    game2d::PositionComponent* player = player_ ? player_() : nullptr;
    if (player) {
        if (lead_) lead_->resetLead();
        camera_.moveTo(player->position());
        if (lead_) camera_.follow(lead_, std::numeric_limits<double>::infinity(), true);
    }
    cameraFollowing = true;
}

void CameraControls::resetView() {
    _recenterOnPlayer(1.0);
    if (hooks_.setHudZoom) hooks_.setHudZoom(1.0);
}

void CameraControls::cycleHudZoom() {
    const double h = hooks_.hudZoom ? hooks_.hudZoom() : 1.0;
    double next = 2;
    // Steps from 1 to 2, 2 to 0.5 and 0.5 to 1; any other value goes to 2. The tolerance absorbs
    // floating-point error.
    if (std::abs(h - 2) < 0.01) next = 0.5;
    else if (std::abs(h - 0.5) < 0.01) next = 1;
    _recenterOnPlayer(next);
    // Reports the zoom after clamping rather than `next`, so the HUD value agrees with the camera.
    if (hooks_.setHudZoom) hooks_.setHudZoom(zoom());
}

void CameraControls::handleTap(QPointF screenPoint) {
    if (trading()) return;
    const QPointF point = camera_.globalToLocal(screenPoint);
    if (world_) {
        // A town character is looked for before a remote player and wins where both are under the
        // tap; a hit on either leaves before the move request below.
        if (TownNpcComponent* npc = world_->npcAt(point)) {
            if (hooks_.onOpenNpcSheet) hooks_.onOpenNpcSheet(npc->npcId(), npc->catalogId());
            return;
        }
        if (RemotePlayerComponent* pc = world_->remotePcAt(point)) {
            if (hooks_.selectRemotePc) hooks_.selectRemotePc(pc->sid(), pc->displayName());
            return;
        }
    }
    if (hooks_.clearSelectedPc) hooks_.clearSelectedPc();
    if (hooks_.requestManualMoveTo) hooks_.requestManualMoveTo(screenToWorld(point));
}

void CameraControls::handleScaleStart() {
    if (!trackpadActive) pinchStartZoom = zoom();
}

void CameraControls::handleScaleUpdate(int pointerCount, QPointF focalPointDelta, double scale) {
    if (trading() || trackpadActive) return;
    if (pointerCount < 2) {
        if (cameraFollowing) {
            camera_.stop();
            cameraFollowing = false;
        }
        // The finger's delta is in screen pixels, so it is divided by the zoom: a 30 px drag at
        // zoom 2 moves the view by 15, against the finger.
        camera_.moveTo(camera_.viewfinder().position() - focalPointDelta / zoom());
        return;
    }
    // Scales the zoom stored at the start, not the current one: updates of 1.1 and then 1.2 from
    // zoom 1 end at 1.2 and do not compound to 1.32.
    zoomTo(pinchStartZoom * scale);
}

void CameraControls::handlePanZoomStart() {
    if (trading()) return;
    trackpadActive = true;
    pinchStartZoom = zoom();
    trackpadPanDy = 0;
}

void CameraControls::handlePanZoomUpdate(double scale, double panDy) {
    if (trading()) return;
    if (std::abs(scale - 1) > 0.01) {
        zoomTo(pinchStartZoom * scale);
        return;
    }
    // panDy is treated as a running total, so the step is its difference from the last one: 10 and
    // then 12 gives 2, which zooms out by 1.04.
    const double delta = panDy - trackpadPanDy;
    trackpadPanDy = panDy;
    if (std::abs(delta) > 0.05) zoomBy(delta > 0 ? 1 / 1.04 : 1.04);
}

// The posted task holds a weak reference to alive_, so it leaves the members alone if these
// controls are gone before the loop runs it.
void CameraControls::handlePanZoomEnd() {
    if (trading()) return;
    // Cleared after the current pointer event has been handled, so its own scale events still see it.
    base::postToLoop([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) trackpadActive = false;
    });
}

void CameraControls::onScroll(double dy) {
    if (trading() || dy == 0) return;
    zoomBy(dy > 0 ? 1 / 1.1 : 1.1);
}

}  // namespace game
