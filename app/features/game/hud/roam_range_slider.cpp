/*
 * Draws a slider over whole metres and turns mouse positions into values on it. Painting and hit
 * testing both go through trackRect(), so the thumb sits where the pointer is read. A press starts
 * a drag, dragTo() moves the shown value m_, and the release passes the last dragValue_ to
 * onChanged_. meters_ keeps the last range given from outside and is not touched by a drag.
 */
#include "features/game/hud/roam_range_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_style.h"
#include "features/game/hud/party_texts.h"
#include "features/game/hud/party_widgets.h"
#include "ui/fonts.h"

namespace hud {

namespace {

constexpr int kCaptionHeight = 14;
constexpr int kSliderHeight = 22;
constexpr double kThumbRadius = 7;
constexpr double kHaloRadius = 12;

int clampMeters(int m) { return std::clamp(m, RoamRangeSlider::kMin, RoamRangeSlider::kMax); }

}  // namespace

RoamRangeSlider::RoamRangeSlider(int meters, QString label, std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), meters_(meters), label_(std::move(label)), onChanged_(std::move(onChanged)),
      m_(clampMeters(meters)) {
    setFixedHeight(kCaptionHeight + kSliderHeight);
    setMinimumWidth(80);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
}

// The comparison is with the last range given, not with m_: after a drag from 3 to 5, another 3
// leaves the thumb at 5, while a 4 moves it.
void RoamRangeSlider::setMeters(int meters) {
    if (meters == meters_) return;
    meters_ = meters;
    m_ = clampMeters(meters);
    update();
}

QString RoamRangeSlider::caption() const { return party_texts::sliderCaption(label_, m_); }

QRectF RoamRangeSlider::trackRect() const {
    // The inset keeps the whole halo inside the widget at both ends; at width 80 the track runs
    // from x 12 to 68.
    const double inset = kHaloRadius;
    return {inset, kCaptionHeight + kSliderHeight / 2.0 - 1, width() - 2 * inset, 2};
}

QPoint RoamRangeSlider::pointForMeters(double meters) const {
    const QRectF track = trackRect();
    const double t = (meters - kMin) / double(kMax - kMin);
    return QPointF(track.left() + t * track.width(), track.center().y()).toPoint();
}

double RoamRangeSlider::metersAt(double x) const {
    const QRectF track = trackRect();
    // Positions beyond the ends count as the ends, and a track without width gives kMin instead of
    // a division by zero. At width 80, x 50 gives t 0.68 and 5.07 m, which dragTo() rounds to 5.
    const double t = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0) : 0;
    return kMin + t * (kMax - kMin);
}

void RoamRangeSlider::dragTo(double x) {
    // The slider has six divisions: the thumb lands on whole metres.
    dragValue_ = std::round(metersAt(x));
    const int m = int(std::lround(dragValue_));
    if (m != m_) {
        m_ = m;
        update();
    }
}

void RoamRangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragTo(event->position().x());
    // dragTo() repaints only when the value changes, but the halo and the value label must appear
    // even on a press at the current value.
    update();
    event->accept();
}

void RoamRangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragTo(event->position().x());
    event->accept();
}

void RoamRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    update();
    event->accept();
    // A plain click reports too, even when it leaves the value as it was.
    if (onChanged_) callCopy(onChanged_, int(std::lround(dragValue_)));
}

void RoamRangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ui::Fonts::text(QStringLiteral("en"), 10));
    p.setPen(withAlpha(Qt::white, 0.7));
    p.drawText(QRect(0, 0, width(), kCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter, caption());

    const QColor accent(kOrangeAccent);
    const QRectF track = trackRect();
    const QPointF thumb = pointForMeters(m_);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.24));
    p.drawRoundedRect(QRectF(thumb.x(), track.top(), track.right() - thumb.x(), track.height()), 1, 1);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(track.left(), track.top(), thumb.x() - track.left(), track.height()), 1, 1);
    // The division marks.
    for (int i = kMin; i <= kMax; ++i) {
        const QPointF at = pointForMeters(i);
        p.setBrush(i <= m_ ? withAlpha(Qt::black, 0.35) : withAlpha(accent, 0.55));
        p.drawEllipse(at, 1, 1);
    }
    if (dragging_) {
        p.setBrush(withAlpha(accent, 0.12));
        p.drawEllipse(thumb, kHaloRadius, kHaloRadius);
        // The value label above the thumb while it is held.
        const QString value = party_texts::metresText(m_);
        p.setFont(ui::Fonts::text(QStringLiteral("en"), 10, QFont::Bold));
        const QRectF bubble(thumb.x() - 14, track.top() - 24, 28, 16);
        p.setBrush(accent);
        p.drawRoundedRect(bubble, 8, 8);
        p.setPen(Qt::black);
        p.drawText(bubble, Qt::AlignCenter, value);
        p.setPen(Qt::NoPen);
    }
    // The thumb comes last so that it covers the joint of the two track parts and the mark beneath
    // it.
    p.setBrush(accent);
    p.drawEllipse(thumb, kThumbRadius, kThumbRadius);
}

}  // namespace hud
