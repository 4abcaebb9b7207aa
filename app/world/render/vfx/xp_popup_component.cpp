/*
 * Shows an XP gain as text that rises, fades and removes itself: effects added on load handle the
 * movement and removal, while update() restyles the text from the elapsed time.
 */
#include "world/render/vfx/xp_popup_component.h"

#include <algorithm>
#include <cmath>

#include "game2d/effects.h"

namespace vfx {

XpPopupComponent::XpPopupComponent(QPointF position, int amount) : amount_(amount) {
    setPosition(position);
    setAnchor(QPointF(0.5, 1));
}

QCoro::Task<> XpPopupComponent::onLoad() {
    applyStyle(1);
    add(std::make_unique<game2d::MoveByEffect>(QPointF(0, -kRise), game2d::EffectController({.duration = kLife})));
    add(std::make_unique<game2d::RemoveEffect>(kLife));
    co_return;
}

void XpPopupComponent::update(double dt) {
    elapsed_ += dt;
    // The clamp holds the opacity at zero if a frame runs past kLife; 0.25 s gives 0.75.
    applyStyle(1 - std::clamp(elapsed_ / kLife, 0.0, 1.0));
}

void XpPopupComponent::applyStyle(double opacity) {
    const int alpha = std::clamp(int(std::lround(opacity * 255)), 0, 255);
    game2d::TextStyle style;
    style.color = QColor(102, 255, 102, alpha);
    style.fontSize = 14;
    style.weight = 700;
    // The shadow keeps 80 percent of the text's alpha so both fade together: 128 gives 102.
    style.shadows = {{QColor(0, 0, 0, int(std::lround(alpha * 0.8))), QPointF(), 3}};
    setStyle(style);
    setText(QStringLiteral("+%1 XP").arg(amount_));
}

}  // namespace vfx
