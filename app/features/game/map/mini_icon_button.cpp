/*
 * Draws two fixed-size icon buttons from a single icon-font glyph, one on a ringed disc and one
 * bare, and leaves click handling to QAbstractButton.
 */
#include "features/game/map/mini_icon_button.h"

#include <QPainter>

#include "ui/fonts.h"

namespace game_map {

namespace {
// Alpha comes first in these values, so the fill (0xE6, 230 of 255) and the ring (0xAA, 170) let
// the map show through. They need QColor::fromRgba, as the plain QRgb constructor ignores alpha.
constexpr QRgb kFill = 0xE61A1A26;
constexpr QRgb kRing = 0xAA33FFAA;
constexpr QRgb kIcon = 0xFF33FFAA;
constexpr int kIconPx = 26;
}  // namespace

MiniIconButton::MiniIconButton(char16_t glyph, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    setAccessibleName(accessibleName);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSize, kSize);
}

void MiniIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kRing), 1));
    p.setBrush(QColor::fromRgba(kFill));
    // The 1 px pen is centred on the outline, so the half-pixel inset keeps the whole ring inside
    // the widget instead of clipping its outer half.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(ui::Fonts::icons(kIconPx));
    p.setPen(QColor::fromRgba(kIcon));
    p.drawText(rect(), Qt::AlignCenter, QString(QChar(glyph_)));
}

PlainIconButton::PlainIconButton(char16_t glyph, int size, int iconPx, QRgb color, const QString& accessibleName,
                                 QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), iconPx_(iconPx), color_(color) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size, size);
}

void PlainIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ui::Fonts::icons(iconPx_));
    p.setPen(QColor::fromRgba(color_));
    p.drawText(rect(), Qt::AlignCenter, QString(QChar(glyph_)));
}

}  // namespace game_map
