/*
 * Paints a rounded panel behind one child and cross-fades when its look changes. setDecoration()
 * keeps the old look in previous_, puts the new one in current_ and runs fade_ from 0 to 1;
 * paintSurface() blends the two by that number. At rest fade_ is 1 and current_ alone is drawn.
 * The cache key holds fade_ and both looks, so each fade step is painted anew, while repaints
 * caused by the child can reuse the image.
 */
#include "features/game/hud/design/hud_surface.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"

namespace hud {

// previous_ is copied from current_, so current_ has to stay declared before it; with both equal
// and fade_ at 1, the first paint shows no fade. Adding the child to the layout makes it a child
// widget of this panel, which then owns it.
HudSurface::HudSurface(QWidget* child, QMargins padding, double radius, HudSurfaceVariant variant, QColor accent,
                       bool emphasized, QWidget* parent)
    : QWidget(parent),
      child_(child),
      layout_(new QHBoxLayout(this)),
      radius_(radius),
      accent_(accent),
      emphasized_(emphasized),
      current_{variant, accent, emphasized},
      previous_(current_) {
    setAttribute(Qt::WA_TranslucentBackground);
    layout_->setContentsMargins(padding);
    layout_->setSpacing(0);
    layout_->addWidget(child_);
}

void HudSurface::setPadding(QMargins padding) { layout_->setContentsMargins(padding); }

void HudSurface::setDecoration(HudSurfaceVariant variant, QColor accent, bool emphasized) {
    if (variant == current_.variant && accent == current_.accent && emphasized == current_.emphasized) return;
    accent_ = accent;
    emphasized_ = emphasized;
    // Must run before current_ is overwritten. If a fade is still running, the look it was heading
    // for becomes the starting one.
    previous_ = current_;
    current_ = {variant, accent, emphasized};
    fade_ = 0;
    tween_.start(0, 1, HudMotion::duration(kSurfaceChangeMs), QEasingCurve::OutCubic, [this](double v) {
        fade_ = v;
        update();
    });
    update();
}

void HudSurface::paintDecoration(QPainter& p, const Decoration& d) const {
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius_, radius_);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    switch (d.variant) {
        case HudSurfaceVariant::canvas:
            g.setColorAt(0, QColor::fromRgba(0x961B2A38));
            g.setColorAt(0.54, QColor::fromRgba(0x80111A24));
            g.setColorAt(1, QColor::fromRgba(0x68080E16));
            break;
        case HudSurfaceVariant::action:
            g.setColorAt(0, QColor::fromRgba(kIdleTop));
            g.setColorAt(1, QColor::fromRgba(kIdleBottom));
            break;
        case HudSurfaceVariant::modal:
            g.setColorAt(0, QColor::fromRgba(0xFF202936));
            g.setColorAt(1, QColor::fromRgba(0xFF0C1118));
            break;
    }
    p.fillPath(shape, g);
    const double borderAlpha = d.emphasized ? 0.78 : 0.34;
    p.setPen(QPen(withAlpha(d.accent, borderAlpha), d.emphasized ? 1.6 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // The highlight along the top edge, inset by the corner radius.
    const double left = box.left() + radius_, right = box.right() - radius_;
    // Nothing straight is left between the corners of a narrow panel: radius 12 and width 25 give
    // left = right = 12.5.
    if (right > left) {
        QLinearGradient line(QPointF(left, 0), QPointF(right, 0));
        line.setColorAt(0, Qt::transparent);
        line.setColorAt(0.5, withAlpha(d.accent, borderAlpha));
        line.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(left, box.top() + 1, right - left, 1), line);
    }
}

void HudSurface::paintEvent(QPaintEvent*) {
    // The surface repaints under its content's every change; its own look changes far less often.
    painted_.paint(*this, std::tuple(fade_, current_, previous_), [this](QPainter& p) { paintSurface(p); });
}

void HudSurface::paintSurface(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    if (fade_ < 1) {
        // At fade_ 0.25 the old look is drawn at 0.75 and the new one over it at 0.25.
        p.setOpacity(1 - fade_);
        paintDecoration(p, previous_);
        p.setOpacity(fade_);
    }
    paintDecoration(p, current_);
}

}  // namespace hud
