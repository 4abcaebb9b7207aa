#pragma once

#include <QColor>
#include <QPointF>
#include <functional>
#include <memory>

#include "game2d/position_component.h"
#include "game2d/text_component.h"

class QPainter;

namespace entry {

/// A damage number of the entry preview: rises and fades over 0.85 s, then removes itself.
/// Critical numbers are larger, golden and glow; the others are white with a dark shadow.
class DamageNumber : public game2d::TextComponent {
public:
    static constexpr double kLife = 0.85;
    static constexpr double kRiseSpeed = 46;

    DamageNumber(int value, bool critical, QPointF position);
    bool critical() const { return critical_; }
    double age() const { return age_; }

protected:
    void update(double dt) override;

private:
    bool critical_;
    double age_ = 0;
};

/// A short-lived drawn particle at a point: `paint` draws it at its progress (0 to 1) about the
/// point; it removes itself when its life ends.
class PreviewParticle : public game2d::PositionComponent {
public:
    using Paint = std::function<void(QPainter&, double progress)>;
    PreviewParticle(QPointF at, double life, Paint paint);
    double progress() const;

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    double life_;
    double age_ = 0;
    Paint paint_;
};

/// The expanding ring of a hit (0.44 s critical, 0.34 s otherwise), added onto what is below.
std::unique_ptr<PreviewParticle> makeHitRing(QPointF at, bool critical);
/// The double ring of a critical hit (0.52 s).
std::unique_ptr<PreviewParticle> makeCritRings(QPointF at);

/// A glowing ember rising from the ground: brightens over the first fifth of its life, then fades.
class Ember : public game2d::PositionComponent {
public:
    static constexpr double kRiseAcceleration = -6;

    Ember(QPointF start, QPointF velocity, double size, QColor colour, double life);
    double progress() const { return age_ / life_; }

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    QPointF velocity_;
    double size_;
    QColor colour_;
    double life_;
    double age_ = 0;
};

}  // namespace entry
