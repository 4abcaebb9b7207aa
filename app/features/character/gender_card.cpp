/*
 * Paints an option card whose look is interpolated between plain and chosen. setSelected() moves
 * two values, one for tint, border and glow and one for the dot, and each step repaints the card
 * from them.
 */
#include "features/character/gender_card.h"

#include <QPainter>
#include <QPainterPath>

namespace character {

namespace {

double mix(double from, double to, double t) { return from + (to - from) * t; }

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

}  // namespace

GenderCard::GenderCard(const QString& label, QColor accent, QWidget* parent) : QAbstractButton(parent), accent_(accent) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(60);
}

// Each tween starts from the value on screen, so reversing a choice halfway continues from there
// without a jump.
void GenderCard::setSelected(bool selected) {
    setChecked(selected);
    const double target = selected ? 1 : 0;
    // The first call sets the final look directly, so a card that starts out chosen does not
    // animate when the form opens.
    if (!initialised_) {
        initialised_ = true;
        selection_ = dot_ = target;
        update();
        return;
    }
    lookTween_.start(selection_, target, kLookMs, QEasingCurve(QEasingCurve::OutCubic), [this](double v) {
        selection_ = v;
        update();
    });
    dotTween_.start(dot_, target, kDotMs, QEasingCurve(QEasingCurve::Linear), [this](double v) {
        dot_ = v;
        update();
    });
}

void GenderCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the glow: its widest stroke of 7 reaches 3.5 beyond the edge,
    // within the 4 kept free.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    // The glow: widening strokes around the chosen card, fading outwards.
    for (const double spread : {7.0, 4.5, 2.0}) p.strokePath(path, QPen(withAlpha(accent_, 0.07 * selection_), spread));
    p.fillPath(path, QColor(6, 12, 20, 120));
    p.fillPath(path, withAlpha(accent_, mix(0.04, 0.18, selection_)));
    // Halfway, at selection 0.5, the border has alpha 0.6 and width 1.2.
    p.strokePath(path, QPen(withAlpha(accent_, mix(0.3, 0.9, selection_)), mix(1.0, 1.4, selection_)));
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    // Runs on its own value, so the dot can finish fading before the rest of the look settles.
    if (dot_ > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(accent_, dot_));
        p.drawEllipse(QPointF(box.right() - 16, box.center().y()), 4, 4);
    }
}

}  // namespace character
