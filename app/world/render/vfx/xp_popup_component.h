#pragma once

#include <QPointF>

#include "game2d/text_component.h"

namespace vfx {

/// "+12 XP" rising over the player and fading linearly for a second.
class XpPopupComponent : public game2d::TextComponent {
public:
    static constexpr double kLife = 1.0;
    static constexpr double kRise = 40;

    XpPopupComponent(QPointF position, int amount);
    int amount() const { return amount_; }

protected:
    QCoro::Task<> onLoad() override;
    void update(double dt) override;

private:
    void applyStyle(double opacity);

    int amount_;
    double elapsed_ = 0;
};

}  // namespace vfx
