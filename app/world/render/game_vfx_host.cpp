/*
 * Passes the effect director's questions on to the game object, and finds a caster's position and
 * direction by id, first as the local player, then among the remote ones.
 */
#include "world/render/game_vfx_host.h"

#include "world/iso_hunt_game.h"
#include "world/iso_hunt_world.h"
#include "world/render/player_component.h"
#include "world/render/remote_player_component.h"

namespace game {

vfx::CombatVfxEmitter* GameVfxHost::combatVfx() { return game_.combatVfx(); }

vfx::CinematicVfxEmitter* GameVfxHost::cinematicVfx() { return cinematic; }

bool GameVfxHost::lowSpec() const { return game_.lowSpecActive(); }

std::optional<vfx::CasterPose> GameVfxHost::casterPose(long long casterId) const {
    if (game_.selfSid.value() == casterId) {
        if (const PlayerComponent* p = game_.player()) return vfx::CasterPose{p->position(), p->direction()};
        // The local player's id is not looked up among the remote players, even while its
        // component is absent.
        return std::nullopt;
    }
    // Must precede the unsigned cast below, which would turn -1 into a huge id.
    if (casterId < 0) return std::nullopt;
    if (const RemotePlayerComponent* remote = game_.isoWorld().remotePcById(std::uint64_t(casterId)))
        return vfx::CasterPose{remote->position(), remote->direction()};
    return std::nullopt;
}

QRectF GameVfxHost::visibleWorldRect() const { return game_.camera().visibleWorldRect(); }

void GameVfxHost::triggerCameraShake(double duration, double magnitude) {
    game_.triggerCameraShake(duration, magnitude);
}

}  // namespace game
