/*
 * The ring draws one arc whose start and sweep are derived from the time since it was shown.
 * Showing it starts a periodic timer, each step stores the arc for that moment and requests a
 * repaint, and hiding it cancels the timer. Because the arc depends on elapsed time and not on a
 * step count, late or dropped steps do not slow the motion.
 */
#include "ui/progress_ring.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "ui/motion.h"

namespace ui {

namespace {
constexpr int kTurnMs = 1400;     // one turn of the ring
constexpr int kBreathMs = 1400;   // the arc grows and shrinks once in this time
constexpr double kMinSweep = 20;
constexpr double kMaxSweep = 270;
constexpr double kStillSweep = 270;
}  // namespace

// The stroke is a twelfth of the diameter but at least 2: a diameter of 36 gives 3, and 18 gives 2
// instead of 1.5.
ProgressRing::ProgressRing(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(diameter), strokeWidth_(std::max(2.0, diameter / 12.0)),
      color_(palette().color(QPalette::Highlight)) {
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(diameter, diameter);
    // Presses pass through to whatever lies beneath the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("progress"));
}

void ProgressRing::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ProgressRing::setStrokeWidth(double width) {
    strokeWidth_ = width;
    update();
}

std::pair<double, double> ProgressRing::arcAt(std::int64_t elapsedMs) {
    const double turn = double(elapsedMs % kTurnMs) / kTurnMs;
    const double breath = double(elapsedMs % kBreathMs) / kBreathMs;
    // The cosine term runs 0, 2, 0 over one breath, and halving it scales the range: the sweep is
    // 20 degrees at 0 ms, 145 at 350 ms and 270 at 700 ms, then shrinks again.
    const double sweep = kMinSweep + (kMaxSweep - kMinSweep) * 0.5 * (1 - std::cos(2 * std::numbers::pi * breath));
    return {std::fmod(360 * turn + 180 * breath, 360.0), sweep};
}

void ProgressRing::showEvent(QShowEvent*) {
    if (Motion::reduced()) {
        timer_.cancel();
        start_ = 0;
        sweep_ = kStillSweep;
        update();
        return;
    }
    // Each showing restarts the motion from zero, and the immediate step replaces the arc left
    // from the previous showing before the first timer tick.
    startMs_ = Motion::clock().monotonicMs();
    step();
    timer_.startPeriodic(Motion::scheduler(), Motion::kStepMs, [this] { step(); });
}

void ProgressRing::hideEvent(QHideEvent*) { timer_.cancel(); }

void ProgressRing::step() {
    const auto [start, sweep] = arcAt(Motion::clock().monotonicMs() - startMs_);
    start_ = start;
    sweep_ = sweep;
    update();
}

// A start of 0 becomes 90 * 16 = 1440, Qt's twelve o'clock, and the negated sweep makes the arc
// run clockwise.
void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the pen's width falls outside the path, so the box shrinks by that plus half a pixel
    // for antialiasing. A stroke of 3 gives an inset of 2.
    const double inset = strokeWidth_ / 2 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen pen(color_, strokeWidth_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    p.drawArc(box, int((90 - start_) * 16), int(-sweep_ * 16));
}

QWidget* centredProgressRing(int diameter, const QColor& color, int minHeight, QWidget* parent) {
    auto* box = new QWidget(parent);
    // Never lower than the ring itself, even with the default `minHeight` of 0.
    box->setMinimumHeight(std::max(minHeight, diameter));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* ring = new ProgressRing(diameter, box);
    ring->setColor(color);
    layout->addWidget(ring, 0, Qt::AlignCenter);
    return box;
}

}  // namespace ui
