/*
 * Draws a row of equal segments in one rounded outline and reports clicks on them. segmentRect is
 * the one source of geometry: painting and hit testing both use it, so what is drawn is what
 * reacts. A click changes nothing by itself; it goes to onChosen, and the owner calls setSelected
 * to move the highlight.
 */
#include "ui/segmented_control.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int kSegmentHeight = 32;
constexpr int kSegmentPadding = 14;
}  // namespace

SegmentedControl::SegmentedControl(QStringList labels, QWidget* parent) : QWidget(parent), labels_(std::move(labels)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Does not call onChosen, so a handler may call this without setting off another round.
void SegmentedControl::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    update();
}

void SegmentedControl::setAccent(QColor accent) {
    accent_ = accent;
    update();
}

QSize SegmentedControl::sizeHint() const {
    const QFontMetrics fm(font());
    int widest = 0;
    // Every segment gets the widest label's width: three labels, the widest 40 pixels, ask for 3 *
    // (40 + 28) = 204.
    for (const QString& label : labels_) widest = std::max(widest, fm.horizontalAdvance(label));
    return {int(labels_.size()) * (widest + 2 * kSegmentPadding), kSegmentHeight};
}

QRect SegmentedControl::segmentRect(int index) const {
    // Each edge is computed from the full width, so rounding leaves no gaps: 100 pixels in three
    // give edges 0, 33, 66 and 100. At least 1 avoids dividing by zero without labels.
    const int n = std::max(1, count());
    const int left = width() * index / n;
    const int right = width() * (index + 1) / n;
    return {left, 0, right - left, height()};
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    for (int i = 0; i < count(); ++i) {
        if (!segmentRect(i).contains(event->position().toPoint())) continue;
        if (i != selected_ && onChosen) onChosen(i);
        return;
    }
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = accent_.isValid() ? accent_ : palette().color(QPalette::Highlight);
    // Half a pixel inward, the one-pixel outline falls on whole pixels and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    p.save();
    // The clip rounds the outer corners of the first and last segments' fill. It is lifted before
    // the outline is drawn, which it would cut to half its width.
    p.setClipPath(outline);
    QColor fill = accent;
    fill.setAlpha(70);
    p.fillRect(segmentRect(selected_), fill);
    p.restore();
    QColor line = accent;
    line.setAlpha(200);
    p.setPen(QPen(line, 1));
    p.drawPath(outline);
    for (int i = 1; i < count(); ++i) {
        const int x = segmentRect(i).left();
        p.drawLine(QPointF(x + 0.5, box.top()), QPointF(x + 0.5, box.bottom()));
    }
    p.setFont(font());
    for (int i = 0; i < count(); ++i) {
        p.setPen(i == selected_ ? QColor(Qt::white) : QColor(255, 255, 255, 170));
        p.drawText(segmentRect(i), Qt::AlignCenter, labels_[i]);
    }
}

}  // namespace ui
