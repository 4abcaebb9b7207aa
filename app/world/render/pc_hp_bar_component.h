#pragma once

#include <QColor>

#include "game2d/position_component.h"

namespace game {

/// The small HP bar over the local player's head: green, yellow or red by the share of HP left.
class PcHpBarComponent : public game2d::PositionComponent {
public:
    static constexpr double kWidth = 44;
    static constexpr double kHeight = 5;

    explicit PcHpBarComponent(QPointF position);

    /// Shows hp / maxHp; hides the bar while either is below 1.
    void setRatio(int hp, int maxHp);

    double fillWidth() const { return fillWidth_; }
    QColor fillColor() const { return fillColor_; }
    QColor backgroundColor() const { return backgroundColor_; }
    QColor borderColor() const { return borderColor_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    double fillWidth_ = kWidth;
    QColor fillColor_ = QColor::fromRgba(0xFF1FB81F);
    QColor backgroundColor_ = QColor::fromRgba(0xEE050505);
    QColor borderColor_ = Qt::white;
};

}  // namespace game
