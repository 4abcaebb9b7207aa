#pragma once

#include <QColor>
#include <QPointF>
#include <optional>

#include "features/auth/soft_ellipse_image.h"
#include "game2d/sprite_component.h"
#include "world/render/actor_animation_set.h"
#include "world/render/scaled_actor_visual.h"

namespace entry {

/// One character or monster of the entry preview scene: walks to a point at its own speed, plays
/// one-shot animations (attack, hit, death), fades in after a delay and draws a tinted glow and a
/// ground shadow under its sprite. Lower actors draw in front.
class EntryPreviewActor : public game2d::SpriteAnimationComponent, public game::ScaledActorVisual {
public:
    static constexpr double kSize = 128;
    /// The faint glow's 20-pixel blur hides a size up to 1/32 off: actors of nearly the same scale share
    /// its image, and the backdrop's zoom renders it again every few seconds rather than every second.
    static constexpr int kGlowScaleSteps = 16;
    static constexpr double kFadeSeconds = 0.7;
    /// The one-shot length when the animation has none.
    static constexpr double kDefaultOneShot = 0.4;
    /// Closer than this to its move target the actor has arrived.
    static constexpr double kArrival = 2;

    EntryPreviewActor(game::ActorAnimationSet::Ptr set, QColor tint, QPointF position, double scale,
                      double fadeDelay, double speed);

    void walkTo(QPointF point);
    void playOneShot(game::ActorState state);
    void face(int direction);
    void setActorState(game::ActorState state);

    /// Idle, with no move target and no one-shot running.
    bool isIdle() const;
    game::ActorState actorState() const { return state_; }
    int direction() const { return direction_; }
    std::optional<QPointF> moveTarget() const { return moveTarget_; }
    double idleTime() const { return idleTime_; }
    double oneShotLeft() const { return oneShot_; }
    double fade() const { return fade_; }
    double speed() const { return speed_; }
    QColor tint() const { return tint_; }
    const game::ActorAnimationSet& animationSet() const { return *set_; }

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    void applyAnimation();
    void advanceFade(double dt);
    void moveTowardsTarget(double dt);

    game::ActorAnimationSet::Ptr set_;
    QColor tint_;
    double speed_;
    game::ActorState state_ = game::ActorState::idle;
    /// The state's row is still loading: idle shows until it is in.
    bool awaitingRows_ = false;
    int direction_ = 4;
    std::optional<QPointF> moveTarget_;
    double oneShot_ = 0;
    double idleTime_ = 0;
    double fade_ = 0;
    double fadeDelay_;
    SoftEllipseImage glow_;
    SoftEllipseImage shadow_;
};

/// The length of a one-shot animation of a set for a direction; 0.4 s when the set has none.
double oneShotSeconds(const game::ActorAnimationSet& set, game::ActorState state, int direction);

}  // namespace entry
