/*
 * Draws a small bar whose width and colours are worked out in setRatio and only read in render.
 * Hiding works through transparent colours, so the component stays in the tree and the next valid
 * ratio brings it back.
 */
#include "world/render/pc_hp_bar_component.h"

#include <algorithm>

#include "game2d/canvas.h"

namespace game {

PcHpBarComponent::PcHpBarComponent(QPointF position) {
    setPosition(position);
    setSize(QSizeF(kWidth, kHeight));
}

void PcHpBarComponent::setRatio(int hp, int maxHp) {
    // Also keeps a zero maximum out of the division below. The fill width keeps its last value,
    // which does not show while the colours are transparent.
    if (maxHp < 1 || hp < 1) {
        backgroundColor_ = fillColor_ = borderColor_ = Qt::transparent;
        return;
    }
    // 30 of 100 HP gives 0.3, a fill of 13.2 units, in yellow; HP above the maximum is held at a
    // full bar.
    const double ratio = std::clamp(static_cast<double>(hp) / maxHp, 0.0, 1.0);
    fillWidth_ = kWidth * ratio;
    backgroundColor_ = QColor::fromRgba(0xEE050505);
    borderColor_ = Qt::white;
    // The limits belong to the lower colour: exactly half is yellow and exactly a quarter is red.
    if (ratio > 0.5) fillColor_ = QColor::fromRgba(0xFF1FB81F);
    else if (ratio > 0.25) fillColor_ = QColor::fromRgba(0xFFD8B400);
    else fillColor_ = QColor::fromRgba(0xFFCC2222);
}

void PcHpBarComponent::render(game2d::Canvas& canvas) {
    // The border's pen reaches half a pixel beyond the bar.
    const QRectF bar(0, 0, kWidth, kHeight);
    canvas.paintWithin(bar.adjusted(-1, -1, 1, 1),
                       [bar, fillWidth = fillWidth_, background = backgroundColor_, fill = fillColor_,
                        border = borderColor_](QPainter& p) {
                           p.fillRect(bar, background);
                           p.fillRect(QRectF(0, 0, fillWidth, kHeight), fill);
                           p.save();
                           p.setPen(QPen(border, 1));
                           p.setBrush(Qt::NoBrush);
                           p.drawRect(bar);
                           p.restore();
                       });
}

}  // namespace game
