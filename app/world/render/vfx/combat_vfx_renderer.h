#pragma once

#include <QRectF>
#include <memory>

#include "game2d/component.h"
#include "game2d/sprite_batch.h"
#include "world/render/vfx/combat_vfx_pool.h"

namespace vfx {

/// Draws one layer of a combat particle pool in at most two batched draws per frame: normal
/// blending, then additive. Ground sprites are squashed to half height so that they lie on the floor.
class CombatVfxRenderer : public game2d::Component {
public:
    static constexpr int kGroundPriority = -1073741822;
    static constexpr int kForegroundPriority = 1048576;

    CombatVfxRenderer(const QImage& atlas, std::shared_ptr<const CombatVfxPool> pool, VfxLayer layer);

    VfxLayer layer() const { return layer_; }
    /// Fills both batches from the pool as seen through `visible` (world-layer pixels).
    void fillBatches(const QRectF& visible);
    const game2d::SpriteBatch& normalBatch() const { return normal_; }
    const game2d::SpriteBatch& additiveBatch() const { return additive_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    std::shared_ptr<const CombatVfxPool> pool_;
    VfxLayer layer_;
    game2d::SpriteBatch normal_;
    game2d::SpriteBatch additive_;
};

/// The visible world rectangle of the game that `component` belongs to; empty when detached.
QRectF visibleWorldRectOf(const game2d::Component& component);

}  // namespace vfx
