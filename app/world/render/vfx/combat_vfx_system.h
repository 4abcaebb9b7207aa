#pragma once

#include <memory>

#include "game2d/component.h"
#include "world/render/vfx/combat_effects.h"
#include "world/render/vfx/combat_vfx_pool.h"
#include "world/render/vfx/vfx_atlas.h"

namespace vfx {

class CombatVfxRenderer;

/// The short-lived sprites of skills and combat for one world: a pool of particles stepped every
/// frame and drawn by two renderers that it adds to its parent (the world) when it mounts.
class CombatVfxSystem : public game2d::Component, public CombatVfxEmitter {
public:
    /// `atlas` may be null: the system then never becomes ready and refuses every emission.
    explicit CombatVfxSystem(std::shared_ptr<const VfxAtlas> atlas);
    ~CombatVfxSystem() override;

    /// Ready while its ground renderer exists.
    bool isReady() const override { return ground_ != nullptr; }
    /// Starts one particle; the layer follows from the sprite name. False when not ready, for an
    /// unknown sprite name, or when the pool is full (checked in that order).
    bool emit(const VfxEmission& e) override;

    const CombatVfxPool& pool() const { return *pool_; }
    CombatVfxRenderer* groundRenderer() const { return ground_; }
    CombatVfxRenderer* foregroundRenderer() const { return foreground_; }

protected:
    void onMount() override;
    void onRemove() override;
    void update(double dt) override { pool_->step(dt); }

private:
    std::shared_ptr<const VfxAtlas> atlas_;
    // Shared with the renderers, which may be drawn once more after the system left the world.
    std::shared_ptr<CombatVfxPool> pool_ = std::make_shared<CombatVfxPool>();
    CombatVfxRenderer* ground_ = nullptr;
    CombatVfxRenderer* foreground_ = nullptr;
};

}  // namespace vfx
