#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRgb>

class QPainter;

namespace hud {

/// Colours with a meaning across the HUD.
inline constexpr QRgb kAlertRed = 0xFFFF6B62;
inline constexpr QRgb kBadgeAmber = 0xFFFFC857;
inline constexpr QRgb kAmber = 0xFFFFD740;
inline constexpr QRgb kLightText = 0xFFF4F7FA;
inline constexpr QRgb kIdleTop = 0x8A263544;
inline constexpr QRgb kIdleBottom = 0x64101721;
inline constexpr QRgb kCyan = 0xFF5BD8F7;
inline constexpr QRgb kGreen = 0xFF61E6AA;
inline constexpr QRgb kPurple = 0xFFC783FF;
inline constexpr QRgb kAttackOrange = 0xFFFF9F2D;
inline constexpr QRgb kGrey = 0xFFB7C2CC;
inline constexpr QRgb kMutedGrey = 0xFF71808D;

/// The colour with its alpha replaced by `alpha` (0..1).
QColor withAlpha(QColor color, double alpha);
/// The colour with its alpha multiplied by `factor`.
QColor scaleAlpha(QColor color, double factor);
/// Linear blend of every channel (alpha too) from `a` toward `b` by `t`.
QColor mix(QColor a, QColor b, double t);
/// Blend toward opaque black by `f`.
QColor darken(QColor color, double f);
/// Blend toward opaque white by `f`.
QColor lighten(QColor color, double f);

/// A soft shadow of `shape`: the shape filled in `color`, spread and offset, its edge blurred over
/// `blur` pixels by stacked outlines of falling alpha.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, QColor color, double blur, double spread = 0,
                     QPointF offset = {});

}  // namespace hud
