// The camera of the game object: the operations forward to the camera controls, and the world's
// load adds the lead target that the camera follows.
#include "services/settings/graphics_settings_controller.h"
#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/camera_controls.h"
#include "world/render/camera_lead_target.h"
#include "world/render/player_component.h"

namespace game {

// Wires the game object to its camera controls and gives the camera something to follow. The
// controls reach back into the game through hooks that capture the game itself, so they must not
// outlive it. The short forwarding methods use cameraControls_ without a null check, and so does
// the step that attaches the lead target, so the controls have to be stored there before input or
// the world's load arrives. Taps, scrolls and gestures therefore run from the game to the
// controls, and selections, moves and zoom values come back through the hooks.
std::unique_ptr<CameraControls> IsoHuntGame::makeCameraControls() {
    CameraControls::Hooks hooks;
    hooks.isTrading = [this] { return trade.value().has_value(); };
    // Without a settings controller instance the shake counts as enabled; the stored setting
    // decides only once an instance exists.
    hooks.screenShakeEnabled = [] {
        using Controller = game_settings::GraphicsSettingsController;
        return !Controller::hasInstance() || Controller::instance().value().screenShake;
    };
    hooks.lowSpec = [this] { return lowSpecActive(); };
    hooks.hudZoom = [this] { return hudZoom.value(); };
    hooks.setHudZoom = [this](double zoom) { hudZoom.setValue(zoom); };
    // The callback is tested at each call, not here, so it may be set or cleared after the
    // controls are made.
    hooks.onOpenNpcSheet = [this](int npcId, int catalogId) {
        if (onOpenNpcSheet) onOpenNpcSheet(npcId, catalogId);
    };
    hooks.selectRemotePc = [this](std::uint64_t sid, const QString& name) { selectRemotePc(std::int64_t(sid), name); };
    hooks.clearSelectedPc = [this] { clearSelectedPc(); };
    hooks.requestManualMoveTo = [this](QPointF worldCm) { requestManualMoveTo(worldCm); };
    auto controls = std::make_unique<CameraControls>(camera(), std::move(hooks));
    // The world is handed over once, as isoWorld_ stands now, while the player is looked up again
    // on each call and may be null.
    controls->setWorld(isoWorld_);
    controls->setPlayer([this]() -> game2d::PositionComponent* { return player(); });
    return controls;
}

bool IsoHuntGame::cameraFollowing() const { return cameraControls_->cameraFollowing; }
void IsoHuntGame::zoomTo(double zoom) { cameraControls_->zoomTo(zoom); }
void IsoHuntGame::zoomBy(double factor) { cameraControls_->zoomBy(factor); }
void IsoHuntGame::recenterOnPlayer(std::optional<double> zoom) { cameraControls_->_recenterOnPlayer(zoom); }
void IsoHuntGame::triggerCameraShake(double duration, double magnitude) {
    cameraControls_->triggerCameraShake(duration, magnitude);
}
void IsoHuntGame::resetView() { cameraControls_->resetView(); }
void IsoHuntGame::cycleHudZoom() { cameraControls_->cycleHudZoom(); }
void IsoHuntGame::handleTap(QPointF screenPoint) { cameraControls_->handleTap(screenPoint); }
void IsoHuntGame::handleScaleStart() { cameraControls_->handleScaleStart(); }
void IsoHuntGame::handleScaleUpdate(int pointerCount, QPointF focalPointDelta, double scale) {
    cameraControls_->handleScaleUpdate(pointerCount, focalPointDelta, scale);
}
void IsoHuntGame::handlePanZoomStart() { cameraControls_->handlePanZoomStart(); }
void IsoHuntGame::handlePanZoomUpdate(double scale, double panDy) { cameraControls_->handlePanZoomUpdate(scale, panDy); }
void IsoHuntGame::handlePanZoomEnd() { cameraControls_->handlePanZoomEnd(); }
void IsoHuntGame::onScroll(double dy) { cameraControls_->onScroll(dy); }

// There is no co_await inside, so the steps run in one go without suspending. The world takes
// ownership of the target; the camera and the controls receive only the raw pointer, which stays
// valid only as long as the world keeps the target.
QCoro::Task<> IsoHuntGame::attachCameraLeadTarget(IsoHuntWorld& world) {
    CameraLeadTarget::Inputs inputs;
    inputs.player = [this]() -> std::optional<CameraLeadTarget::PlayerView> {
        const PlayerComponent* p = player();
        if (!p) return std::nullopt;
        return CameraLeadTarget::PlayerView{p->position(), p->screenVelocity(), p->shownState()};
    };
    inputs.lookAheadStrength = [this] { return lookAheadStrength.value(); };
    inputs.cameraFollowing = [this] { return cameraFollowing(); };
    // The lead mounts together with the world, whose load runs this.
    CameraLeadTarget* lead = world.add(std::make_unique<CameraLeadTarget>(std::move(inputs)));
    camera().follow(lead, std::numeric_limits<double>::infinity(), true);
    cameraControls_->setLeadTarget(lead);
    co_return;
}

}  // namespace game
