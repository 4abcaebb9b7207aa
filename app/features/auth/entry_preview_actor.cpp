/*
 * Drives one figure of the preview scene as a small state machine that is stepped once per frame.
 * Callers only set a goal, a point to walk to or a one-shot to play; update() then fades the
 * figure in, lets a running one-shot finish, and otherwise walks or counts idle time. Every change
 * of state or direction goes through applyAnimation(), which keeps sprite, scale and loading flag
 * in step.
 */
#include "features/auth/entry_preview_actor.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "world/render/direction8.h"

namespace entry {

namespace {

QColor withAlphaF(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

double oneShotSeconds(const game::ActorAnimationSet& set, game::ActorState state, int direction) {
    const double seconds = set.durationDir16(state, direction);
    return seconds > 0 ? seconds : EntryPreviewActor::kDefaultOneShot;
}

EntryPreviewActor::EntryPreviewActor(game::ActorAnimationSet::Ptr set, QColor tint, QPointF position,
                                     double scale, double fadeDelay, double speed)
    : set_(std::move(set)),
      tint_(tint),
      speed_(speed),
      fadeDelay_(fadeDelay),
      glow_(0.52 * kSize, 0.52 * kSize, 20, withAlphaF(tint, tint.alphaF() * 0.18), kGlowScaleSteps),
      shadow_(0.22 * kSize, 0.05 * kSize, 5, QColor(0, 0, 0, 77)) {
    setSize(QSizeF(kSize, kSize));
    // The position is the bottom centre of the box, so its y can serve as the drawing order.
    setAnchor(QPointF(0.5, 1));
    setScale(QPointF(scale, scale));
    setPosition(position);
    setPriority(int(position.y()));
}

QCoro::Task<> EntryPreviewActor::onLoad() {
    // Matches fade_ at 0, so nothing shows before advanceFade() raises both.
    setOpacity(0);
    applyAnimation();
    co_return;
}

void EntryPreviewActor::applyAnimation() {
    // Remembers that the row was not loaded yet; update() then asks each frame and applies the
    // animation again once it is.
    awaitingRows_ = !set_->rowsReady(state_);
    setAnimation(set_->getDir16(state_, direction_));
    setActorScale(state_, direction_, *set_);
}

void EntryPreviewActor::setActorState(game::ActorState state) {
    if (state == state_) return;
    state_ = state;
    applyAnimation();
}

void EntryPreviewActor::face(int direction) {
    if (direction == direction_) return;
    direction_ = direction;
    applyAnimation();
}

// A running one-shot is not cut short: the target waits until update() has counted it down.
void EntryPreviewActor::walkTo(QPointF point) {
    moveTarget_ = point;
    idleTime_ = 0;
}

void EntryPreviewActor::playOneShot(game::ActorState state) {
    // Drops the walk, so the actor stays idle afterwards instead of resuming its way.
    moveTarget_.reset();
    idleTime_ = 0;
    setActorState(state);
    oneShot_ = oneShotSeconds(*set_, state, direction_);
}

bool EntryPreviewActor::isIdle() const {
    return state_ == game::ActorState::idle && !moveTarget_ && oneShot_ <= 0;
}

void EntryPreviewActor::update(double dt) {
    SpriteAnimationComponent::update(dt);
    advanceFade(dt);
    if (awaitingRows_ && set_->rowsReady(state_)) applyAnimation();
    if (oneShot_ > 0) {
        oneShot_ -= dt;
        if (oneShot_ <= 0) {
            oneShot_ = 0;
            setActorState(game::ActorState::idle);
        }
        // Neither walking nor idle time advances during a one-shot, not even in the frame that
        // ends it.
        return;
    }
    if (!moveTarget_) {
        idleTime_ += dt;
        return;
    }
    moveTowardsTarget(dt);
}

void EntryPreviewActor::advanceFade(double dt) {
    if (fade_ >= 1) return;
    if (fadeDelay_ > 0) {
        fadeDelay_ -= dt;
        // The frame that uses up the delay does not fade yet; fading begins with the next one.
        return;
    }
    fade_ = std::clamp(fade_ + dt / kFadeSeconds, 0.0, 1.0);
    setOpacity(fade_);
}

void EntryPreviewActor::moveTowardsTarget(double dt) {
    const QPointF delta = *moveTarget_ - position();
    const double distance = std::hypot(delta.x(), delta.y());
    if (distance < kArrival) {
        moveTarget_.reset();
        setActorState(game::ActorState::idle);
        return;
    }
    // Limiting the step to the distance prevents overshooting: at speed 60, dt 0.05 and distance
    // 10 the actor moves 3, or 0.3 of delta. The arrival check above keeps the divisor from being
    // zero.
    const QPointF step = delta * (std::min(speed_ * dt, distance) / distance);
    setPosition(position() + step);
    setPriority(int(position().y()));
    face(game::dir16FromVelocity(step, direction_));
    setActorState(game::ActorState::walk);
}

void EntryPreviewActor::render(game2d::Canvas& canvas) {
    QPainter& p = canvas.painter();
    const double w = size().width(), h = size().height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The component's opacity is the fade already, so the glow and shadow carry only their own strength.
    if (fade_ > 0) glow_.draw(p, QPointF(0.5 * w, 0.52 * h));
    shadow_.draw(p, QPointF(0.5 * w, 0.9 * h));
    p.restore();
    // Drawn after restore(), so the antialiasing set for the ellipses does not carry over to the
    // sprite.
    renderScaledSprite(canvas, [this](game2d::Canvas& c) { SpriteAnimationComponent::render(c); });
}

}  // namespace entry
