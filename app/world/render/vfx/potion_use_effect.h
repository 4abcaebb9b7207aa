#pragma once

#include <QPointF>

#include "game2d/position_component.h"

namespace vfx {

/// The healing heart that beats three times over the player for half a second after a health potion.
class PotionUseEffect : public game2d::PositionComponent {
public:
    static constexpr double kLife = 0.5;
    static constexpr int kPriority = 5000;

    PotionUseEffect(QPointF position, double radius);
    double progress() const { return progress_; }
    /// Half-size of the heart at progress p (three beats).
    double heartScale(double p) const;

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    double radius_;
    double progress_ = 0;
};

}  // namespace vfx
