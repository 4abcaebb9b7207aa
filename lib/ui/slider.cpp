/*
 * Maps pointer positions along a track to a value from 0 to 1 and paints the result. pointForValue
 * and valueAt are inverses over the same inset track, and painting places the thumb with the
 * former. Pointer input runs through moveTo, which reports changes to onChanged; setValue changes
 * the value silently. dragging_ links a left press to its moves and release.
 */
#include "ui/slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace ui {

namespace {
constexpr int kThumbRadius = 8;
constexpr int kTrackHeight = 4;
}  // namespace

Slider::Slider(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Slider::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value == value_) return;
    value_ = value;
    update();
}

void Slider::setAccent(QColor accent) {
    accent_ = accent;
    update();
}

QSize Slider::sizeHint() const { return {160, 2 * kThumbRadius + 12}; }

QPoint Slider::pointForValue(double value) const {
    // The track stops a thumb radius short of both ends so that the thumb fits at 0 and 1. At
    // width 116 the span is 100, and 0.25 lies at x = 33. The minimum of 1 keeps valueAt from
    // dividing by zero in a very narrow widget.
    const double span = std::max(1, width() - 2 * kThumbRadius);
    return {int(kThumbRadius + std::clamp(value, 0.0, 1.0) * span + 0.5), height() / 2};
}

double Slider::valueAt(double x) const {
    const double span = std::max(1, width() - 2 * kThumbRadius);
    return std::clamp((x - kThumbRadius) / span, 0.0, 1.0);
}

void Slider::moveTo(double x) {
    const double next = valueAt(x);
    if (next == value_) return;
    value_ = next;
    update();
    // Called after value_ is set, so a handler that reads value() gets the new one.
    if (onChanged) onChanged(value_);
}

void Slider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    moveTo(event->position().x());
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) moveTo(event->position().x());
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button during a drag leaves the drag running.
    if (!dragging_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    // The release position counts too, so the last onChanged comes before onReleased.
    moveTo(event->position().x());
    if (onReleased) onReleased();
}

void Slider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = accent_.isValid() ? accent_ : palette().color(QPalette::Highlight);
    QColor rest(255, 255, 255, 60);
    if (!isEnabled()) {
        // The disabled grey replaces even an accent that was set.
        accent = QColor(150, 150, 150);
        rest.setAlpha(30);
    }
    const double y = height() / 2.0;
    const double left = kThumbRadius;
    const double right = width() - kThumbRadius;
    const double at = pointForValue(value_).x();
    p.setPen(Qt::NoPen);
    p.setBrush(rest);
    p.drawRoundedRect(QRectF(left, y - kTrackHeight / 2.0, right - left, kTrackHeight), 2, 2);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(left, y - kTrackHeight / 2.0, at - left, kTrackHeight), 2, 2);
    p.drawEllipse(QPointF(at, y), kThumbRadius, kThumbRadius);
}

}  // namespace ui
