#pragma once

#include <memory>
#include <vector>

#include "game2d/component.h"
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"
#include "world/render/vfx/cinematic_vfx_item.h"
#include "world/render/vfx/combat_effects.h"

namespace vfx {

class CinematicSkillVfxRenderer;

/// The few large painted skill sprites of one world (at most 24 at once), drawn by three renderers
/// (ground, back, front) that it adds to its parent, the world, when it mounts.
class CinematicSkillVfxSystem : public game2d::Component, public CinematicVfxEmitter {
public:
    static constexpr int kMaxItems = 24;
    /// Longest step an item ages by: long frames slow the sprites down instead of skipping them ahead.
    static constexpr double kMaxStep = 0.05;

    explicit CinematicSkillVfxSystem(std::shared_ptr<const CinematicSkillVfxAtlas> atlas);
    ~CinematicSkillVfxSystem() override;

    /// False without the three renderers, for an unknown sprite, or with 24 items alive.
    bool emit(const CinematicVfxEmission& e) override;
    /// Marks every item not alive.
    void clear();

    const std::vector<CinematicVfxItem>& items() const { return *items_; }
    int liveCount() const;
    bool hasRenderers() const { return renderers_.size() == 3; }

protected:
    void onMount() override;
    void onRemove() override;
    void update(double dt) override;

private:
    std::shared_ptr<const CinematicSkillVfxAtlas> atlas_;
    // Shared with the renderers, which may be drawn once more after the system left the world.
    std::shared_ptr<std::vector<CinematicVfxItem>> items_ = std::make_shared<std::vector<CinematicVfxItem>>();
    std::vector<CinematicSkillVfxRenderer*> renderers_;
};

}  // namespace vfx
