/*
 * Keeps one character's sprite in step with a sampler callback. Each update moves the sprite to
 * the latest sample and stores its state and facing, then swaps the animation if they differ from
 * the shown pair. Without a sample the last pose stays.
 */
#include "world/render/town_npc_component.h"

#include "game2d/game.h"
#include "game2d/text_component.h"
#include "world/render/actor_overhead.h"
#include "world/render/map_decor_component.h"

namespace game {

TownNpcComponent::TownNpcComponent(int npcId, int catalogId, NpcAnimationSet::Ptr animSet, QString name,
                                   Sampler sampler)
    : npcId_(npcId), catalogId_(catalogId), animSet_(std::move(animSet)), name_(std::move(name)),
      sampler_(std::move(sampler)) {
    setSize(QSizeF(kSize, kSize));
    setAnchor(QPointF(0.5, 0.85));
}

QCoro::Task<> TownNpcComponent::onLoad() {
    // The shown pair starts equal to the initial pair, so update() would not set this first
    // animation.
    setAnimation(animSet_->getDir8(state_, facing_));
    auto label = std::make_unique<game2d::TextComponent>(name_, overheadLabelStyle(QColor::fromRgba(0xFF9EE6B4)));
    label->setPosition(QPointF(kSize / 2, -14));
    label->setAnchor(QPointF(0.5, 1.0));
    add(std::move(label));
    co_return;
}

void TownNpcComponent::update(double dt) {
    SpriteAnimationComponent::update(dt);
    if (sampler_) {
        if (const auto sample = sampler_(npcId_)) {
            setPosition(worldToScreen(sample->position));
            state_ = sample->state;
            // The mask keeps the direction in 0..7; 9 becomes 1.
            facing_ = sample->facing & 7;
        }
    }
    if (state_ != shownState_ || facing_ != shownFacing_) {
        shownState_ = state_;
        shownFacing_ = facing_;
        setAnimation(animSet_->getDir8(state_, facing_));
    }
    // Follows the move, since the sort key is read from this component's bottom edge.
    syncDepth();
}

void TownNpcComponent::renderTree(game2d::Canvas& canvas) {
    game2d::Game* game = findGame();
    if (game && !overlapsStrictly(game->camera().visibleWorldRect(), toRect())) return;
    SpriteAnimationComponent::renderTree(canvas);
}

}  // namespace game
