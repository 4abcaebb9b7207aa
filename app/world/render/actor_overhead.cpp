/*
 * Makes the label style and the HP bar of an actor; build has to run before show, which writes
 * through the pointers build keeps.
 */
#include "world/render/actor_overhead.h"

#include <algorithm>
#include <memory>

#include "world/render/actor_shapes.h"

namespace game {

namespace {

constexpr QRgb kHighFill = 0xFF66DD66;

QColor hpFillColor(double ratio) {
    if (ratio > 0.5) return QColor::fromRgba(kHighFill);
    if (ratio > 0.25) return QColor::fromRgba(0xFFDDDD66);
    return QColor::fromRgba(0xFFDD6666);
}

}  // namespace

game2d::TextStyle overheadLabelStyle(QColor color, double fontSize) {
    game2d::TextStyle style;
    style.color = color;
    style.fontSize = fontSize;
    style.weight = 700;
    style.shadows.push_back(game2d::TextShadow{QColor::fromRgba(0xCC000000), QPointF(0, 0), 3});
    return style;
}

void OverheadHpBar::build(game2d::Component& actor, QPointF position) {
    const QSizeF size(kWidth, kHeight);
    auto holder = std::make_unique<OverheadHolder>();
    holder->setPosition(position);
    holder->setSize(size);
    back_ = holder->add(std::make_unique<RectangleShape>(size, QColor::fromRgba(kBackColor)));
    fill_ = holder->add(std::make_unique<RectangleShape>(size, QColor::fromRgba(kHighFill)));
    // The actor takes ownership here, so the kept pointers are valid only as long as those
    // components live.
    holder_ = actor.add(std::move(holder));
}

void OverheadHpBar::show(int hp, int maxHp) {
    // The cast keeps the fraction and the clamp keeps the fill within the back: 10 of 40 gives
    // 0.25, a width of 10 and, since the limit is exclusive, the red fill.
    const double ratio = std::clamp(static_cast<double>(hp) / maxHp, 0.0, 1.0);
    fill_->setWidth(kWidth * ratio);
    fill_->setColor(hpFillColor(ratio));
    back_->setColor(QColor::fromRgba(kBackColor));
}

}  // namespace game
