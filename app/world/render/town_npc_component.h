#pragma once

#include <functional>
#include <optional>

#include "game2d/sprite_component.h"
#include "protocol/snapshot.h"
#include "world/render/actor_animation_set.h"
#include "world/render/iso_projection.h"

namespace game {

/// One town character drawn from the snapshots: position, state and one of 8 facings, its name
/// above it; nothing of it is drawn while it is off screen.
class TownNpcComponent : public game2d::SpriteAnimationComponent, public DepthSortable {
public:
    /// The town character's latest sample by NPC id (the interpolator's), or none.
    using Sampler = std::function<std::optional<zone::NpcSnap>(int npcId)>;

    static constexpr double kSize = 172.8;

    TownNpcComponent(int npcId, int catalogId, NpcAnimationSet::Ptr animSet, QString name, Sampler sampler);

    int npcId() const { return npcId_; }
    int catalogId() const { return catalogId_; }
    const QString& name() const { return name_; }
    NpcState state() const { return state_; }
    NpcState shownState() const { return shownState_; }
    int facing() const { return facing_; }
    int shownFacing() const { return shownFacing_; }

    double sortY() const override { return bottomEdgeSortY(*this); }
    int depthTieBreak() const override { return npcId_; }

    void renderTree(game2d::Canvas& canvas) override;

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;
    game2d::PositionComponent& depthComponent() override { return *this; }

private:
    int npcId_;
    int catalogId_;
    NpcAnimationSet::Ptr animSet_;
    QString name_;
    Sampler sampler_;
    NpcState state_ = NpcState::idle;
    NpcState shownState_ = NpcState::idle;
    int facing_ = 2;
    int shownFacing_ = 2;
};

}  // namespace game
