/*
 * Turns drags, wheel steps and pinches into one map-to-view transform and paints the map through
 * it. Each gesture builds a candidate, has constrained pull its translation back into range, and
 * stores it through setViewTransform, which schedules the repaint and tells the listener.
 * setViewTransform does no clamping itself, so a transform passed in directly is used unchanged.
 */
#include "features/game/map/map_viewer.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace game_map {

namespace {

/// The allowed translations of one axis for content of `content` pixels in a view of `view`: content
/// larger than the view may not show a gap at either edge; smaller content may not leave the view.
double clampAxis(double translation, double content, double view) {
    // In a view of 400, content of 800 may move from -400 to 0, and content of 240 from 0 to 160.
    // Taking the minimum and maximum with 0 keeps low <= high, which std::clamp requires.
    const double low = std::min(0.0, view - content);
    const double high = std::max(0.0, view - content);
    return std::clamp(translation, low, high);
}

}  // namespace

MapViewer::MapViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("map-viewer"));
    setAttribute(Qt::WA_NoSystemBackground);
    layers_.onTilesReady = [this] { update(); };
}

void MapViewer::setViewTransform(const QTransform& transform) {
    // A drag held against an edge is clamped to the same transform and ends here, with no repaint
    // or callback.
    if (transform == transform_) return;
    transform_ = transform;
    update();
    if (onTransformChanged) onTransformChanged();
}

double MapViewer::scale() const {
    const double sx = std::hypot(transform_.m11(), transform_.m12());
    const double sy = std::hypot(transform_.m21(), transform_.m22());
    return std::max(sx, sy);
}

QPointF MapViewer::toMap(QPointF viewPoint) const { return transform_.inverted().map(viewPoint); }

QPointF MapViewer::toView(QPointF mapPoint) const { return transform_.map(mapPoint); }

void MapViewer::setPainter(MinimapPainter painter) {
    const bool changed = painter.shouldRepaint(painter_);
    painter_ = std::move(painter);
    if (changed) update();
}

void MapViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    layers_.paint(p, painter_, size(), devicePixelRatioF(), transform_);
}

void MapViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    pressed_ = true;
    panning_ = false;
    pressAt_ = lastAt_ = event->position();
}

void MapViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF at = event->position();
    // lastAt_ still holds the press point until the slop is passed, so the first pan step covers
    // the whole distance and the map catches up with the pointer.
    if (!panning_ && QLineF(pressAt_, at).length() <= kTapSlop) return;
    panning_ = true;
    const QPointF delta = at - lastAt_;
    lastAt_ = at;
    setViewTransform(constrained(transform_ * QTransform::fromTranslate(delta.x(), delta.y())));
}

void MapViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (panning_) return;
    if (onTap) onTap(toMap(event->position()));
}

void MapViewer::wheelEvent(QWheelEvent* event) {
    event->accept();
    // A usual wheel notch is 120 units; finer devices send fractions, which the power turns into
    // proportionally smaller zooms.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) zoomAbout(event->position(), std::pow(1.2, steps));
}

bool MapViewer::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAbout(gesture->position(), 1 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void MapViewer::zoomAbout(QPointF c, double factor) {
    const double current = scale();
    const double target = std::clamp(current * factor, kMinScale, kMaxScale);
    if (target == current) return;
    const double k = target / current;
    // Factors apply from left to right: c moves to the origin, the scale acts, c moves back, so
    // the map point under c stays put unless constrained shifts it. k comes from the clamped
    // target: 5.5 times 1.2 stops at 6, not 6.6.
    setViewTransform(constrained(transform_ * QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(k, k) *
                                 QTransform::fromTranslate(c.x(), c.y())));
}

QTransform MapViewer::constrained(const QTransform& t) const {
    // The map is painted at the widget's size, so at scale 1 both bounds are 0 and it cannot move.
    const double s = std::hypot(t.m11(), t.m12());
    const double dx = clampAxis(t.dx(), width() * s, width());
    const double dy = clampAxis(t.dy(), height() * s, height());
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), dx, dy);
}

}  // namespace game_map
