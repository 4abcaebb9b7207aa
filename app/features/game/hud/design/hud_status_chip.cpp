/*
 * Draws a pill whose width follows its label. sizeHint() and paintChip() read the same ChipSizes
 * row, so the space one reserves is the space the other fills. setLabel() is the one way to change
 * the look after construction, which lets paintEvent() key its cache on the label alone; another
 * changeable property that shows in the picture would have to join that key.
 */
#include "features/game/hud/design/hud_status_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"

namespace hud {

namespace {
struct ChipSizes {
    int icon, gap, textPx, padX, padY;
};
constexpr ChipSizes kNormal{12, 6, 15, 9, 5};
constexpr ChipSizes kCompact{10, 4, 12, 7, 4};
}  // namespace

HudStatusChip::HudStatusChip(char16_t icon, QString label, QColor color, bool compact, QString languageCode,
                             QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      label_(std::move(label)),
      color_(color),
      compact_(compact),
      languageCode_(std::move(languageCode)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label_);
    resize(sizeHint());
}

QFont HudStatusChip::textFont() const {
    return ui::Fonts::text(languageCode_, (compact_ ? kCompact : kNormal).textPx, QFont::ExtraBold);
}

void HudStatusChip::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label_);
    resize(sizeHint());
    // resize() serves a chip placed by hand; updateGeometry() makes a parent layout ask for the
    // new hint.
    updateGeometry();
    update();
}

QSize HudStatusChip::sizeHint() const {
    const ChipSizes s = compact_ ? kCompact : kNormal;
    const QFontMetrics fm(textFont());
    const int h = std::max(s.icon, fm.height()) + 2 * s.padY;
    // The same sum as in paintChip(): a normal chip takes 18 + 12 + 6 = 36 px plus the text's
    // advance, and 1 px spare keeps a label that fits from being elided.
    return {2 * s.padX + s.icon + s.gap + fm.horizontalAdvance(label_) + 1, h};
}

void HudStatusChip::paintEvent(QPaintEvent*) {
    // Text layout is the chip's cost; it changes only with the label.
    painted_.paint(*this, label_, [this](QPainter& p) { paintChip(p); });
}

void HudStatusChip::paintChip(QPainter& p) const {
    const ChipSizes s = compact_ ? kCompact : kNormal;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(shape, withAlpha(color_, 0.14));
    p.setPen(QPen(withAlpha(color_, 0.55), 1));
    p.drawPath(shape);
    p.setFont(ui::Fonts::icons(s.icon));
    p.setPen(withAlpha(color_, 1));
    const QRectF iconBox(s.padX, 0, s.icon, height());
    p.drawText(iconBox, Qt::AlignCenter, glyphText(icon_));
    p.setFont(textFont());
    p.setPen(QColor(kLightText));
    const QRectF textBox(iconBox.right() + s.gap, 0, width() - iconBox.right() - s.gap - s.padX, height());
    // Shortens the label only when the chip is narrower than its hint.
    const QString text = QFontMetrics(p.font()).elidedText(label_, Qt::ElideRight, int(textBox.width()));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace hud
