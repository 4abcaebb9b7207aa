/*
 * Draws the short-lived effects of the preview fight: rising damage numbers, expanding hit rings
 * and glowing embers. Each is a component that adds up its own age in update(), derives its look
 * from the share of its life that has passed, and removes itself from its parent at the end, so
 * whoever adds one need not track it. Rings share PreviewParticle and differ only in the paint
 * function they hand it.
 */
#include "features/auth/entry_preview_effects.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game2d/canvas.h"
#include "world/render/vfx/disc_stamp.h"

namespace entry {

namespace {

game2d::TextStyle numberStyle(bool critical) {
    game2d::TextStyle style;
    if (critical) {
        style.color = QColor::fromRgba(0xFFFFD24A);
        style.fontSize = 32;
        style.weight = 900;
        style.shadows = {{QColor::fromRgba(0xDD5A3600), QPointF(), 6}, {QColor::fromRgba(0x88FF9A00), QPointF(), 12}};
    } else {
        style.color = Qt::white;
        style.fontSize = 21;
        style.weight = 800;
        style.shadows = {{QColor::fromRgba(0xCC000000), QPointF(), 4}};
    }
    return style;
}

void strokeCircle(QPainter& p, double radius, double width, QRgb rgb, double opacity) {
    // Rings thin out and fade to zero at the end of their life, where nothing is left to draw.
    if (width <= 0 || opacity <= 0) return;
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    // The band between two circles, filled: the same ring as a pen of that width draws, without
    // stroking the circle into an outline at every frame.
    QPainterPath ring;
    // Radius 8 and width 5 give a band from 5.5 to 10.5. The path's default odd-even rule turns
    // the inner circle into a hole; when the width reaches the centre, there is no hole and a full
    // disc is filled.
    const double outer = radius + width / 2, inner = std::max(0.0, radius - width / 2);
    ring.addEllipse(QPointF(0, 0), outer, outer);
    if (inner > 0) ring.addEllipse(QPointF(0, 0), inner, inner);
    p.fillPath(ring, colour);
}

}  // namespace

DamageNumber::DamageNumber(int value, bool critical, QPointF position)
    : TextComponent(QString::number(value) + (critical ? QStringLiteral("!") : QString()), numberStyle(critical)),
      critical_(critical) {
    setAnchor(QPointF(0.5, 0.5));
    setPosition(position);
}

void DamageNumber::update(double dt) {
    age_ += dt;
    // The y axis points down, so subtracting moves the number up.
    setPosition(position() - QPointF(0, kRiseSpeed * dt));
    setOpacity(std::clamp(1 - age_ / kLife, 0.0, 1.0));
    if (age_ >= kLife) removeFromParent();
}

PreviewParticle::PreviewParticle(QPointF at, double life, Paint paint) : life_(life), paint_(std::move(paint)) {
    setPosition(at);
}

// The life must be above zero, as it is the divisor here.
double PreviewParticle::progress() const { return std::clamp(age_ / life_, 0.0, 1.0); }

void PreviewParticle::update(double dt) {
    age_ += dt;
    if (age_ >= life_) removeFromParent();
}

void PreviewParticle::render(game2d::Canvas& canvas) {
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Adds the colours to what lies below, so overlapping effects brighten each other. The
    // surrounding save and restore keep this mode, and whatever the paint function sets, from
    // later drawing.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    paint_(p, progress());
    p.restore();
}

std::unique_ptr<PreviewParticle> makeHitRing(QPointF at, bool critical) {
    return std::make_unique<PreviewParticle>(at, critical ? 0.44 : 0.34, [critical](QPainter& p, double t) {
        // Grows while it thins and fades: halfway through, a critical ring has radius 8 + 39 = 47,
        // width 2.5 and opacity 0.425.
        strokeCircle(p, 8 + (critical ? 78 : 46) * t, (critical ? 5 : 3.5) * (1 - t),
                     critical ? 0xFFFFE27A : 0xFFFFD98A, 0.85 * (1 - t));
    });
}

std::unique_ptr<PreviewParticle> makeCritRings(QPointF at) {
    return std::make_unique<PreviewParticle>(at, 0.52, [](QPainter& p, double t) {
        const double radius = 12 + 120 * t;
        strokeCircle(p, radius, 7 * (1 - t), 0xFFFFC845, 0.8 * (1 - t));
        // The inner ring follows at 0.6 of the outer radius, from 7.2 to 79.2 while the outer one
        // goes from 12 to 132.
        strokeCircle(p, 0.6 * radius, 3 * (1 - t), 0xFFFFF3C0, 0.7 * (1 - t));
    });
}

Ember::Ember(QPointF start, QPointF velocity, double size, QColor colour, double life)
    : velocity_(velocity), size_(size), colour_(colour), life_(life) {
    setPosition(start);
}

void Ember::update(double dt) {
    age_ += dt;
    // The velocity changes first, so this frame's move already uses the new value.
    velocity_ += QPointF(0, kRiseAcceleration * dt);
    setPosition(position() + velocity_ * dt);
    if (age_ >= life_) removeFromParent();
}

void Ember::render(game2d::Canvas& canvas) {
    const double p = std::clamp(progress(), 0.0, 1.0);
    // Lights up quickly and dies slowly: brightness is 0.5 at p = 0.1, full at 0.2, back to 0.5 at
    // 0.6 and zero at the end.
    const double brightness = std::clamp(p < 0.2 ? p / 0.2 : (1 - p) / 0.8, 0.0, 1.0);
    if (brightness <= 0) return;
    // The radius swells from 75% of the size to 100% at mid-life and shrinks back.
    const double radius = size_ * (0.75 + 0.25 * std::sin(std::numbers::pi * p));
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // Copies of kept discs: a gradient fill and two paths per ember and frame cost far more.
    vfx::drawFadingDiscStamp(painter, QPointF(0, 0), 2.4 * radius, colour_, 0.22 * brightness);
    vfx::drawDiscStamp(painter, QPointF(0, 0), radius, colour_, 0.85 * brightness);
    painter.restore();
}

}  // namespace entry
