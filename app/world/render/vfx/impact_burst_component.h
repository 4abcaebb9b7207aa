#pragma once

#include <QPointF>
#include <array>
#include <random>

#include "game2d/position_component.h"

namespace vfx {

/// Which palette an in-game hit burst uses: a hit landing on a monster, or damage to the own character.
enum class ImpactKind { hit, hurt };

/// A spark burst at a point: a flash and 24 falling sparks thrown in a fan around `angle`
/// (radians, clockwise on screen), gone after 0.32 s. Bursts lower on the screen draw on top.
class ImpactBurstComponent : public game2d::PositionComponent {
public:
    static constexpr int kSparks = 24;
    static constexpr double kLife = 0.32;
    static constexpr double kGravity = 340;

    ImpactBurstComponent(QPointF position, double angle);

    struct Spark {
        QPointF velocity;
        QColor colour;
        double baseSize = 0;
    };
    const std::array<Spark, kSparks>& sparks() const { return sparks_; }
    double age() const { return age_; }
    /// Where spark `i` is relative to the burst point after `t` seconds.
    QPointF sparkOffset(int i, double t) const;

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    static std::mt19937& random();

    std::array<Spark, kSparks> sparks_;
    double age_ = 0;
};

/// The screen angle from one point to another: atan2(dy, dx), clockwise on screen.
double screenAngleBetween(QPointF from, QPointF to);

}  // namespace vfx
