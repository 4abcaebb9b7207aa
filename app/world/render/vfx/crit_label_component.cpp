/*
 * Builds a short text label and animates it until it removes itself. The effects added in onLoad()
 * handle scale, rise and removal, while update() drives only the opacity, so both rely on kLife to
 * end together.
 */
#include "world/render/vfx/crit_label_component.h"

#include <algorithm>
#include <cmath>

#include "game2d/effects.h"

namespace vfx {

QString CritLabelComponent::critText(const std::optional<l10n::Locale>& locale) {
    if (!locale) return QStringLiteral("CRITICAL!");
    return l10n::canonicalLanguageCode(locale->languageCode) == QLatin1String("ko") ? QStringLiteral("치명타!")
                                                                                   : QStringLiteral("CRITICAL!");
}

CritLabelComponent::CritLabelComponent(QPointF position, std::optional<l10n::Locale> locale)
    : game2d::TextComponent(critText(locale)) {
    setPosition(position);
    setAnchor(QPointF(0.5, 0.5));
    // The starting size for the scale effect in onLoad(), which grows the label to full size in
    // 0.14 s.
    setScale(QPointF(0.6, 0.6));
    setPriority(kPriority);
}

QCoro::Task<> CritLabelComponent::onLoad() {
    applyStyle(1);
    using game2d::EffectController;
    add(game2d::ScaleEffect::to(QPointF(1, 1), EffectController({.duration = 0.14})));
    add(std::make_unique<game2d::MoveByEffect>(QPointF(0, -kRise), EffectController({.duration = kLife})));
    add(std::make_unique<game2d::RemoveEffect>(kLife));
    co_return;
}

void CritLabelComponent::update(double dt) {
    elapsed_ += dt;
    const double t = std::clamp(elapsed_ / kLife, 0.0, 1.0);
    // Squaring keeps the label bright early: opacity is 0.75 at half its life and 0.19 at nine
    // tenths.
    applyStyle(1 - t * t);
}

void CritLabelComponent::applyStyle(double opacity) {
    const int alpha = std::clamp(int(std::lround(opacity * 255)), 0, 255);
    game2d::TextStyle s;
    s.color = QColor(255, 255, 255, alpha);
    s.fontSize = 24;
    s.weight = 900;
    // The glow takes the same alpha as the text, so both fade together.
    const QColor glow(224, 16, 0, alpha);
    s.shadows = {{glow, QPointF(), 8}, {glow, QPointF(), 3}};
    setStyle(s);
}

}  // namespace vfx
