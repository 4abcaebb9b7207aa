// The game object's movement requests: pathfinding walks, the manual-move context of auto combat,
// the joystick, the path preview and the walk back after a respawn.
#include <QLineF>

#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/pathfinding/pathfinder.h"
#include "world/pathfinding/poi.h"
#include "world/render/iso_projection.h"
#include "world/render/path_preview_component.h"
#include "world/render/player_component.h"
#include "world/render/snapshot_interpolator.h"

namespace game {

namespace {

// Largest distance, in screen pixels, between the drawn player and the projected selfState_
// position at which a pending restore may start.
constexpr double kRestoreNearPx = 64;

}  // namespace

// Plans from the drawn player position, or from startOverrideCm when given, and hands the
// waypoints to both the player and the preview. An open trade refuses the request before any state
// changes.
void IsoHuntGame::requestMoveTo(QPointF goalCm, MoveIntent intent, const std::optional<nav::BlockedCells>& blocked,
                                const std::optional<QPointF>& startOverrideCm) {
    if (trade.value()) return;
    // Runs before the player lookup, so a manual request ends the automatic modes even when there
    // is no player component to move.
    applyMoveIntentContext(intent);
    PlayerComponent* p = player();
    if (!p) return;
    if (intent == MoveIntent::manual) {
        p->resetMagneticAnchor();
        if (autoCombat.value().mode == hud::AutoCombatMode::magnetic) p->disarmMagneticServerForManualMove();
    }
    QPointF start;
    if (startOverrideCm) {
        start = *startOverrideCm;
    } else {
        p->resetStuckTracking();
        start = screenToWorld(p->position());
    }
    std::vector<QPointF> waypoints = nav::Pathfinder::findWaypointsCm(start, goalCm, blocked ? &*blocked : nullptr);
    // The blocked cells are a preference: if they leave no route, the search is repeated without
    // them before the move is given up.
    if (waypoints.empty() && blocked) waypoints = nav::Pathfinder::findWaypointsCm(start, goalCm);
    if (waypoints.empty()) {
        // With no route at all the player keeps the goal for a later replan, and the old preview
        // goes, since it no longer matches a walk.
        p->holdForReplan(goalCm);
        clearPathPreview();
        return;
    }
    p->setPathWaypoints(waypoints, goalCm);
    refreshPathPreview(waypoints);
}

void IsoHuntGame::applyMoveIntentContext(MoveIntent intent) {
    if (intent != MoveIntent::manual) return;
    applyManualMoveContext();
    clearHuntHere();
}

// Magnetic mode survives a manual move; in the other modes a running server autopilot is switched
// off.
void IsoHuntGame::applyManualMoveContext() {
    if (autoCombat.value().mode != hud::AutoCombatMode::magnetic && serverAutopilotActive())
        setAutoCombatMode(hud::AutoCombatMode::off);
}

void IsoHuntGame::clearHuntHere() {
    autoCombat.setValue(autoCombat.value().copyWith({.huntHereAnchorCm = std::optional<QPointF>{}}));
}

// Without a sample of the own character the autopilot counts as inactive.
bool IsoHuntGame::serverAutopilotActive() {
    const auto sample = interpolator().sampleSelf();
    return sample && sample->autopilot;
}

void IsoHuntGame::setAutoCombatMode(hud::AutoCombatMode mode) {
    // Any mode change ends move-defend, which is why tryApplyPendingRestore arms it only after its
    // move request.
    if (PlayerComponent* p = player()) p->setMoveDefend(false);
    autoCombat.setValue(autoCombat.value().copyWith({.mode = mode, .huntHereAnchorCm = std::optional<QPointF>{}}));
    onAutoToggle_(false, 0, 0, -1);
}

bool IsoHuntGame::moveDefendActive() const {
    const PlayerComponent* p = player();
    return p && p->moveDefend();
}

void IsoHuntGame::setVirtualMoveInput(int x, int y) {
    if (trade.value()) return;
    // Only a real deflection brings the camera back; a centred stick (0, 0) leaves a panned view
    // alone.
    if ((x != 0 || y != 0) && !cameraFollowing()) recenterOnPlayer();
    if (PlayerComponent* p = player()) p->simulateAnalogInput(x, y);
}

// Has no trade check, unlike setVirtualMoveInput, so letting go of the stick still stops the
// player while a trade is open.
void IsoHuntGame::stopVirtualMoveInput() {
    if (PlayerComponent* p = player()) p->simulateAnalogInput(0, 0);
}

void IsoHuntGame::refreshPathPreview(const std::vector<QPointF>& waypointsCm) {
    if (pathPreview_) pathPreview_->setWaypointsCm(waypointsCm);
}

void IsoHuntGame::clearPathPreview() {
    if (pathPreview_) pathPreview_->clear();
}

std::vector<QPointF> IsoHuntGame::minimapPathCm() const {
    return pathPreview_ ? pathPreview_->waypointsCm() : std::vector<QPointF>{};
}

void IsoHuntGame::setPendingRestore(const std::optional<RestoreMoveDest>& restore) {
    pendingRestore_ = restore;
    if (pendingRestore_) tryApplyPendingRestore();
}

// Every early return keeps the restore pending, so the call can be repeated until a player, a self
// state, a drawn position near it and a safe zone are all there.
void IsoHuntGame::tryApplyPendingRestore() {
    PlayerComponent* p = player();
    if (!pendingRestore_ || !p || !selfState_) return;
    const QPointF self = selfState_->position;
    if (QLineF(p->position(), worldToScreen(self)).length() > kRestoreNearPx) return;
    if (!nav::safeZoneAt(self.x(), self.y())) return;
    const QPointF destination = pendingRestore_->destinationCm;
    // Cleared before the move is requested, so one restore starts at most one walk; the
    // destination was copied out first.
    pendingRestore_.reset();
    // Needed here because requestMoveTo skips this reset when it is given a start override.
    p->resetStuckTracking();
    requestMoveTo(destination, MoveIntent::manual, std::nullopt, self);
    // Must follow requestMoveTo: its manual context can reach setAutoCombatMode, which turns
    // move-defend off again.
    p->setMoveDefend(true, destination);
}

}  // namespace game
