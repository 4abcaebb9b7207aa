#include "features/game/hud/design/hud_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/motion.h"

namespace hud {

namespace {
constexpr double kFillGlowBlur = 5;

double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

HudProgressBar::HudProgressBar(QColor color, int height, bool showGhost, QString label, QWidget* parent)
    : QWidget(parent), color_(color), barHeight_(height), showGhost_(showGhost) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label);
    setFixedHeight(height);
}

void HudProgressBar::setValue(double value) {
    const double next = clamp01(value);
    hold_.cancel();
    if (!value_) {
        // First use: everything starts at the value.
        value_ = next;
        ghostTarget_ = ghost_ = fill_ = next;
        setAccessibleDescription(accessibleValue());
        update();
        return;
    }
    const double previous = *value_;
    value_ = next;
    if (showGhost_ && next < previous) {
        moveGhostTo(previous);
        // The timer goes with the bar; a bar hidden meanwhile (a collapsed panel) still moves its trail,
        // so that it shows the right value when it comes back.
        hold_.startSingleShot(ui::Motion::scheduler(), kGhostHoldMs, [this] { moveGhostTo(*value_); });
    } else {
        moveGhostTo(next);
    }
    moveFillTo(next);
    setAccessibleDescription(accessibleValue());
}

void HudProgressBar::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QString HudProgressBar::accessibleValue() const {
    return QString::number(qRound(value_.value_or(0) * 100)) + QLatin1Char('%');
}

void HudProgressBar::moveFillTo(double target) {
    fillTween_.start(fill_, target, HudMotion::duration(kProgressMs), QEasingCurve::OutCubic, [this](double v) {
        fill_ = v;
        update();
    });
}

void HudProgressBar::moveGhostTo(double target) {
    ghostTarget_ = target;
    ghostTween_.start(ghost_, target, HudMotion::duration(kProgressMs), QEasingCurve::OutCubic, [this](double v) {
        ghost_ = v;
        update();
    });
}

void HudProgressBar::paintEvent(QPaintEvent*) {
    // The clipped, glowing fill is costly to draw; the bar repaints with its row while standing still.
    painted_.paint(*this, std::tuple(fill_, ghost_, color_.rgba()), [this](QPainter& p) { paintBar(p); });
}

void HudProgressBar::paintBar(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, width() - 1.0, height() - 1.0);
    const double radius = std::min<double>(barHeight_, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.setClipPath(shape);
    p.fillPath(shape, QColor::fromRgba(0x70070A0F));
    if (showGhost_ && ghost_ > fill_)
        p.fillRect(QRectF(box.left(), box.top(), box.width() * ghost_, box.height()), withAlpha(QColor(kAlertRed), 0.32));
    if (fill_ > 0) {
        const QRectF fill(box.left(), box.top(), box.width() * fill_, box.height());
        QLinearGradient g(fill.topLeft(), fill.topRight());
        g.setColorAt(0, darken(color_, 0.12));
        g.setColorAt(0.74, color_);
        g.setColorAt(1, lighten(color_, 0.22));
        // The glow lies under the fill; inside the bar's shape it shows past the fill's end.
        QPainterPath fillShape;
        fillShape.addRect(fill);
        paintSoftShadow(p, fillShape, withAlpha(color_, 0.3), kFillGlowBlur);
        p.fillRect(fill, g);
    }
    p.setPen(QPen(withAlpha(Qt::white, 0.16), 1));
    p.drawLine(QPointF(box.left() + radius, box.top() + 0.5), QPointF(box.right() - radius, box.top() + 0.5));
    p.setClipping(false);
    p.setPen(QPen(QColor::fromRgba(0x38D8E7F0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

}  // namespace hud
