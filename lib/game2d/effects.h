#pragma once

#include <QColor>
#include <QPointF>
#include <functional>

#include "game2d/effect_controller.h"
#include "game2d/position_component.h"

namespace game2d {

/// An effect is a child of the component it changes; it advances with the tree's time and
/// removes itself when its controller completes (unless told otherwise).
class Effect : public Component {
public:
    explicit Effect(EffectController controller) : controller_(std::move(controller)) {}

    EffectController& controller() { return controller_; }
    bool removeOnFinish = true;
    std::function<void()> onComplete;
    bool isFinished() const { return finished_; }
    /// The positioned component this effect acts on (its parent), or null.
    PositionComponent* target() const { return dynamic_cast<PositionComponent*>(parent()); }

protected:
    void onMount() override;
    void update(double dt) override;
    /// Called once when mounted, to capture start values.
    virtual void start() {}
    /// Applies the progress `p` (previous progress `previous`).
    virtual void apply(double p, double previous) = 0;

private:
    EffectController controller_;
    double lastProgress_ = 0;
    bool finished_ = false;
};

/// Moves the target by an offset; adds increments, so that other moves combine with it.
class MoveByEffect : public Effect {
public:
    MoveByEffect(QPointF offset, EffectController controller) : Effect(std::move(controller)), offset_(offset) {}

protected:
    void apply(double p, double previous) override;

private:
    QPointF offset_;
};

/// Moves the target to a point.
class MoveToEffect : public Effect {
public:
    MoveToEffect(QPointF destination, EffectController controller)
        : Effect(std::move(controller)), destination_(destination) {}

protected:
    void start() override;
    void apply(double p, double previous) override;

private:
    QPointF destination_;
    QPointF offset_;
};

/// Scales the target by a factor of its scale at start, or to a given scale.
class ScaleEffect : public Effect {
public:
    static std::unique_ptr<ScaleEffect> by(QPointF factor, EffectController controller);
    static std::unique_ptr<ScaleEffect> to(QPointF scale, EffectController controller);

protected:
    void start() override;
    void apply(double p, double previous) override;

private:
    ScaleEffect(QPointF value, bool relative, EffectController controller)
        : Effect(std::move(controller)), value_(value), relative_(relative) {}
    QPointF value_;
    bool relative_;
    QPointF delta_;
};

/// Changes the target's opacity to a value.
class OpacityEffect : public Effect {
public:
    OpacityEffect(double opacity, EffectController controller) : Effect(std::move(controller)), to_(opacity) {}
    static std::unique_ptr<OpacityEffect> fadeOut(EffectController controller);
    static std::unique_ptr<OpacityEffect> fadeIn(EffectController controller);

protected:
    void start() override;
    void apply(double p, double previous) override;

private:
    double to_;
    double from_ = 1;
};

/// Lays a colour over the target, its strength going from `from` to `to` with the progress
/// (a colour flash when the controller runs back); cleared when the effect is removed.
class ColorEffect : public Effect {
public:
    ColorEffect(QColor color, EffectController controller, double from = 0, double to = 1)
        : Effect(std::move(controller)), color_(color), from_(from), to_(to) {}

protected:
    void apply(double p, double previous) override;
    void onRemove() override;

private:
    QColor color_;
    double from_;
    double to_;
};

/// Removes its target after a delay in tree time.
class RemoveEffect : public Effect {
public:
    explicit RemoveEffect(double delay);

protected:
    void apply(double, double) override {}
    void update(double dt) override;
};

}  // namespace game2d
