#pragma once

#include "world/render/vfx/combat_effects.h"

namespace game {

class IsoHuntGame;

/// What the skill effect director asks of the game, answered by the game object.
class GameVfxHost final : public vfx::SkillVfxHost {
public:
    explicit GameVfxHost(IsoHuntGame& game) : game_(game) {}

    vfx::CombatVfxEmitter* combatVfx() override;
    vfx::CinematicVfxEmitter* cinematicVfx() override;
    bool lowSpec() const override;
    std::optional<vfx::CasterPose> casterPose(long long casterId) const override;
    QRectF visibleWorldRect() const override;
    void triggerCameraShake(double duration, double magnitude) override;

    /// Set by the game when its world adds the cinematic system.
    vfx::CinematicVfxEmitter* cinematic = nullptr;

private:
    IsoHuntGame& game_;
};

}  // namespace game
