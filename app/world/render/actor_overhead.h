#pragma once

#include <QColor>
#include <QPointF>

#include "game2d/text_style.h"

namespace game2d {
class Component;
}

namespace game {

class OverheadHolder;
class RectangleShape;

/// The bold, shadowed style of the name labels over actors.
game2d::TextStyle overheadLabelStyle(QColor color, double fontSize = 11);

/// A 40 x 4 HP bar over an actor: a dark back and a fill whose width and colour show the share of HP left.
class OverheadHpBar {
public:
    static constexpr double kWidth = 40;
    static constexpr double kHeight = 4;
    static constexpr QRgb kBackColor = 0xCC222222;

    /// Adds the bar to `actor`, its top-left corner at `position`.
    void build(game2d::Component& actor, QPointF position);
    /// Shows `hp` of `maxHp` (> 0): green above a half, yellow above a quarter, red below.
    void show(int hp, int maxHp);

    OverheadHolder* holder() const { return holder_; }
    RectangleShape* back() const { return back_; }
    RectangleShape* fill() const { return fill_; }

private:
    OverheadHolder* holder_ = nullptr;
    RectangleShape* back_ = nullptr;
    RectangleShape* fill_ = nullptr;
};

}  // namespace game
