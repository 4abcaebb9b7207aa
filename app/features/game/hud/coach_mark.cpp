/*
 * Shows a one-time hint over a window and reports how the user answered it. The widget covers the
 * whole window and follows its size, so every tap lands on it and not on the controls beneath.
 * Painting and hit testing both take the circle from hole(), which is worked out anew from the
 * target's present place. A release leads to close(), which runs the callbacks once and then
 * removes the widget.
 */
#include "features/game/hud/coach_mark.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"

namespace hud {

CoachMark::CoachMark(QWidget* target, QString description, Callbacks callbacks, std::function<void()> onTargetTap,
                     QWidget* window)
    : QWidget(window),
      target_(target),
      description_(std::move(description)),
      callbacks_(std::move(callbacks)),
      onTargetTap_(std::move(onTargetTap)) {
    setObjectName(QStringLiteral("coach-mark"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(description_);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
}

bool CoachMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // Only watches: returning false lets the window handle the event as usual.
    return false;
}

QRectF CoachMark::hole() const {
    // With the target gone the circle is empty, so any tap counts as a dismissal.
    if (!target_) return {};
    const QRect r(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
    // Half the longer side plus a margin of 6: a 40 x 60 target gives a radius of 36.
    const double radius = std::max(r.width(), r.height()) / 2.0 + 6;
    const QPointF c = QRectF(r).center();
    return {c.x() - radius, c.y() - radius, 2 * radius, 2 * radius};
}

void CoachMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dark;
    dark.addRect(rect());
    QPainterPath circle;
    circle.addEllipse(hole());
    p.fillPath(dark.subtracted(circle), QColor(0, 0, 0, 150));
    p.setPen(QPen(withAlpha(Qt::white, 0.8), 2));
    p.drawEllipse(hole());
    // The bubble beside the highlight, on the side with more room.
    const QFont font = ui::Fonts::text(QStringLiteral("en"), 15, QFont::Bold);
    const QFontMetrics fm(font);
    const QSize textSize = fm.size(Qt::TextSingleLine, description_) + QSize(24, 16);
    const QRectF h = hole();
    const bool left = h.center().x() > width() / 2.0;
    QRectF bubble(left ? h.left() - 12 - textSize.width() : h.right() + 12, h.center().y() - textSize.height() / 2.0,
                  textSize.width(), textSize.height());
    // Keeps 8 pixels free at either edge. The inner max holds the upper bound at 8 or more when
    // the bubble is wider than the window, as std::clamp needs ordered bounds.
    bubble.moveLeft(std::clamp(bubble.left(), 8.0, std::max(8.0, width() - bubble.width() - 8)));
    QPainterPath path;
    path.addRoundedRect(bubble, 10, 10);
    p.fillPath(path, QColor::fromRgba(0xFFFF3B30));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(bubble, Qt::AlignCenter, description_);
}

// An accepted press does not pass on to the window, and it brings the matching release here.
void CoachMark::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CoachMark::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    QPainterPath circle;
    circle.addEllipse(hole());
    close(circle.contains(event->position()));
}

void CoachMark::close(bool onTarget) {
    if (done_) return;
    // Set before the callbacks run, so a second release or a call back into close() does nothing.
    done_ = true;
    hide();
    if (onTarget) {
        if (callbacks_.onStep) callbacks_.onStep();
        if (onTargetTap_) onTargetTap_();
        if (callbacks_.onFinish) callbacks_.onFinish();
    } else if (callbacks_.onDismiss) {
        callbacks_.onDismiss();
    }
    // Deferred because close() runs inside this widget's own mouse handler.
    deleteLater();
}

}  // namespace hud
