/*
 * Turns the edges of the death state into opacity effects: each update compares the new state with
 * the one kept from the last call, so a fade starts once per change and not on every step.
 */
#include "world/render/actor_death_fade.h"

#include "game2d/component.h"
#include "game2d/effects.h"

namespace game {

void ActorDeathFade::update(game2d::Component& actor, ActorState state) {
    if (state == ActorState::death && previous_ != ActorState::death)
        replaceOpacityEffects(actor, 0.3, 1.0);
    else if (state != ActorState::death && previous_ == ActorState::death)
        replaceOpacityEffects(actor, 1.0, 0.5);
    previous_ = state;
}

bool ActorDeathFade::isFading(game2d::Component& actor, ActorState state) {
    if (state == ActorState::death) return true;
    for (const auto& child : actor.children()) {
        auto* effect = dynamic_cast<game2d::OpacityEffect*>(child.get());
        if (effect && !effect->isRemoving() && !effect->isFinished()) return true;
    }
    return false;
}

void ActorDeathFade::replaceOpacityEffects(game2d::Component& actor, double to, double seconds) {
    // Earlier fades are removed first, so a revival in the middle of the death fade does not leave
    // two effects pulling towards 0.3 and 1.0.
    for (const auto& child : actor.children())
        if (dynamic_cast<game2d::OpacityEffect*>(child.get())) child->removeFromParent();
    actor.add(std::make_unique<game2d::OpacityEffect>(to, game2d::EffectController({.duration = seconds})));
}

}  // namespace game
