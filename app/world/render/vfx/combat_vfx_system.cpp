/*
 * Resolves a sprite name to an atlas index and a layer and passes the emission to the pool.
 * Mounting creates the two renderers, which also opens emit(); removal takes them away and closes
 * it again.
 */
#include "world/render/vfx/combat_vfx_system.h"

#include "world/render/vfx/combat_vfx_renderer.h"

namespace vfx {

CombatVfxSystem::CombatVfxSystem(std::shared_ptr<const VfxAtlas> atlas) : atlas_(std::move(atlas)) {}

CombatVfxSystem::~CombatVfxSystem() = default;

bool CombatVfxSystem::emit(const VfxEmission& e) {
    if (!isReady()) return false;
    const auto index = VfxAtlas::spriteIndex(e.sprite);
    if (!index) return false;
    return pool_->emit(e, *index, VfxAtlas::layerForName(e.sprite));
}

void CombatVfxSystem::onMount() {
    if (!atlas_ || !parent()) return;
    ground_ = parent()->add(std::make_unique<CombatVfxRenderer>(atlas_->image(), pool_, VfxLayer::ground));
    foreground_ = parent()->add(std::make_unique<CombatVfxRenderer>(atlas_->image(), pool_, VfxLayer::foreground));
}

void CombatVfxSystem::onRemove() {
    if (ground_) ground_->removeFromParent();
    if (foreground_) foreground_->removeFromParent();
    ground_ = nullptr;
    foreground_ = nullptr;
    // The renderers share this pool, so a late draw finds nothing alive, and a later mount starts
    // empty.
    pool_->clear();
}

}  // namespace vfx
