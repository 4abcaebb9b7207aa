/*
 * Declares a component that draws one layer of a list it can read but not change. The layer is
 * fixed at construction and determines the priority.
 */
#pragma once

#include <memory>
#include <vector>

#include "game2d/component.h"
#include "game2d/sprite_batch.h"
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"
#include "world/render/vfx/cinematic_vfx_item.h"

namespace vfx {

/// Draws the items of one cinematic layer in one batched draw with normal blending.
class CinematicSkillVfxRenderer : public game2d::Component {
public:
    // Ground is one below back, and both are far below front.
    static constexpr int kGroundPriority = -1073741821;
    static constexpr int kBackPriority = -1073741820;
    static constexpr int kFrontPriority = 1048577;

    CinematicSkillVfxRenderer(const CinematicSkillVfxAtlas& atlas,
                              std::shared_ptr<const std::vector<CinematicVfxItem>> items,
                              CinematicVfxLayer layer);

    CinematicVfxLayer layer() const { return layer_; }
    // Replaces the previous batch; it needs a rectangle but no canvas.
    void fillBatch(const QRectF& visible);
    const game2d::SpriteBatch& batch() const { return batch_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    std::shared_ptr<const std::vector<CinematicVfxItem>> items_;
    CinematicVfxLayer layer_;
    // A copy, so looking up places does not depend on the atlas staying alive.
    CinematicSkillVfxAtlas::SpritePlaces places_;
    game2d::SpriteBatch batch_;
};

}  // namespace vfx
