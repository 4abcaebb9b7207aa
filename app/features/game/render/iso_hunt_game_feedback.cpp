// Combat feedback that the game object spawns for the player: camera recentring and the walk back
// after a respawn, and the particle effects drawn through the world's effect systems.
#include "features/game/render/iso_hunt_game.h"
#include "features/game/render/player_component.h"

namespace game {

void IsoHuntGame::recenterCameraOnRespawn() {
    recenterOnPlayer(1.0);
    hudZoom.setValue(1.0);
}

void IsoHuntGame::resumeAutoHuntAfterRespawn() {
    const PlayerComponent* p = player();
    if (!p || !p->moveDefendDest()) return;
    setPendingRestore(RestoreMoveDest{*p->moveDefendDest()});
}

void IsoHuntGame::runLowHpNarrationCheck(const std::optional<zone::EntityState>& /*self*/) {}

void IsoHuntGame::spawnImpactBurst(QPointF /*point*/, std::optional<double> /*angle*/, ImpactKind /*kind*/) {}

void IsoHuntGame::spawnAttackRing(QPointF /*point*/, bool /*isCrit*/) {}

void IsoHuntGame::spawnSlashVfx(QPointF /*point*/, double /*angle*/) {}

void IsoHuntGame::spawnMobAttackRing(QPointF /*point*/, int /*red*/, int /*green*/, int /*blue*/) {}

void IsoHuntGame::spawnPotionUseEffect() {}

void IsoHuntGame::spawnDamagePopup(game2d::Component& /*parent*/, int /*amount*/, int /*maxHp*/, QPointF /*position*/) {}

}  // namespace game
