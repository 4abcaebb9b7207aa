/*
 * Paints a checkable button as a track with a thumb. QAbstractButton holds the checked state,
 * toggles it on click and asks for the repaint, so paintEvent only reads isChecked and isEnabled.
 * There is no animation: the thumb jumps between its two ends.
 */
#include "ui/switch.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int kWidth = 44;
constexpr int kSwitchHeight = 24;
constexpr int kThumbMargin = 3;
}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Takes focus by Tab as well as by click, so the keyboard can toggle it with Space.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switch::setAccent(QColor accent) {
    accent_ = accent;
    update();
}

QSize Switch::sizeHint() const { return {kWidth, kSwitchHeight}; }

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a taller widget the track keeps its height and is centred vertically.
    const QRectF track = QRectF(0, (height() - kSwitchHeight) / 2.0, kWidth, kSwitchHeight);
    QColor trackColor = isChecked() ? (accent_.isValid() ? accent_ : palette().color(QPalette::Highlight))
                                    : QColor(120, 120, 128);
    if (!isEnabled()) trackColor.setAlphaF(0.38f);
    QPainterPath path;
    path.addRoundedRect(track, kSwitchHeight / 2.0, kSwitchHeight / 2.0);
    p.fillPath(path, trackColor);
    const double diameter = kSwitchHeight - 2 * kThumbMargin;
    // The thumb is 24 - 2 * 3 = 18 wide, so x is 44 - 3 - 18 = 23 when on and 3 when off.
    const double x = isChecked() ? track.right() - kThumbMargin - diameter : track.left() + kThumbMargin;
    QColor thumb(Qt::white);
    if (!isEnabled()) thumb.setAlphaF(0.6f);
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(QRectF(x, track.top() + kThumbMargin, diameter, diameter));
}

}  // namespace ui
