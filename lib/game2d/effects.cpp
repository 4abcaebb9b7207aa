/*
 * Changes a parent component step by step as a controller's progress moves. Mounting calls
 * start(), where an effect can read the target's current value, and each update() advances the
 * controller and hands apply() the new and the previous progress. Position and scale effects add
 * only the difference, while opacity and colour effects set a value worked out from the progress
 * alone. Without a target nothing is changed, but the controller still runs on.
 */
#include "game2d/effects.h"

namespace game2d {

void Effect::onMount() { start(); }

void Effect::update(double dt) {
    if (finished_) return;
    controller_.advance(dt);
    const double p = controller_.progress();
    apply(p, lastProgress_);
    lastProgress_ = p;
    if (!controller_.completed()) return;
    finished_ = true;
    // finished_ is already set here, so an update() reached from the callback returns at once. The
    // callback runs before the effect asks to leave its parent.
    if (onComplete) onComplete();
    if (removeOnFinish) removeFromParent();
}

void MoveByEffect::apply(double p, double previous) {
    if (auto* t = target()) t->setPosition(t->position() + offset_ * (p - previous));
}

void MoveToEffect::start() {
    if (auto* t = target()) offset_ = destination_ - t->position();
}

void MoveToEffect::apply(double p, double previous) {
    if (auto* t = target()) t->setPosition(t->position() + offset_ * (p - previous));
}

std::unique_ptr<ScaleEffect> ScaleEffect::by(QPointF factor, EffectController controller) {
    return std::unique_ptr<ScaleEffect>(new ScaleEffect(factor, true, std::move(controller)));
}

std::unique_ptr<ScaleEffect> ScaleEffect::to(QPointF scale, EffectController controller) {
    return std::unique_ptr<ScaleEffect>(new ScaleEffect(scale, false, std::move(controller)));
}

void ScaleEffect::start() {
    auto* t = target();
    if (!t) return;
    const QPointF s = t->scale();
    // A factor of 1.5 on a scale of 2 gives a delta of 1, which ends at 3; an absolute 1.5 gives
    // -0.5.
    delta_ = relative_ ? QPointF(s.x() * (value_.x() - 1), s.y() * (value_.y() - 1)) : value_ - s;
}

void ScaleEffect::apply(double p, double previous) {
    if (auto* t = target()) t->setScale(t->scale() + delta_ * (p - previous));
}

std::unique_ptr<OpacityEffect> OpacityEffect::fadeOut(EffectController controller) {
    return std::make_unique<OpacityEffect>(0.0, std::move(controller));
}

std::unique_ptr<OpacityEffect> OpacityEffect::fadeIn(EffectController controller) {
    return std::make_unique<OpacityEffect>(1.0, std::move(controller));
}

void OpacityEffect::start() {
    if (auto* t = target()) from_ = t->opacity();
}

void OpacityEffect::apply(double p, double) {
    if (auto* t = target()) t->setOpacity(from_ + (to_ - from_) * p);
}

void ColorEffect::apply(double p, double) {
    if (auto* t = target()) t->setOverlay(color_, from_ + (to_ - from_) * p);
}

void ColorEffect::onRemove() {
    if (auto* t = target()) t->setOverlay(QColor(), 0);
}

RemoveEffect::RemoveEffect(double delay) : Effect(EffectController({.duration = delay})) {}

void RemoveEffect::update(double dt) {
    Effect::update(dt);
    if (isFinished() && parent()) parent()->removeFromParent();
}

}  // namespace game2d
