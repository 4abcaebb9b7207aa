#include "features/game/hud/control_joystick.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "features/game/hud/design/hud_glyphs.h"
#include "features/game/hud/design/hud_motion.h"
#include "features/game/hud/design/hud_style.h"
#include "ui/fonts.h"

namespace hud {

namespace {

constexpr double kPi = std::numbers::pi;

int roundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

void strokeArc(QPainter& p, QPointF c, double r, double startRad, double sweepRad, QPen pen) {
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-startRad * 180 / kPi * 16), int(-sweepRad * 180 / kPi * 16));
}

}  // namespace

ControlJoystick::ControlJoystick(int size, MoveCallback onMove, std::function<void()> onRelease, QWidget* parent)
    : QWidget(parent), size_(size), onMove_(std::move(onMove)), onRelease_(std::move(onRelease)) {
    setObjectName(QStringLiteral("control-joystick"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size, size);
}

ControlJoystick::~ControlJoystick() = default;

JoystickReading ControlJoystick::read(QPointF point, double size) {
    const double maxR = size / 2;
    QPointF v = point - QPointF(maxR, maxR);
    double len = std::hypot(v.x(), v.y());
    if (len > maxR) {
        v *= maxR / len;
        len = maxR;
    }
    JoystickReading r{v, 0, 0};
    if (len < kDeadZone) return r;
    r.x = roundHalfAway(100 * v.x() / len);
    r.y = roundHalfAway(100 * v.y() / len);
    return r;
}

void ControlJoystick::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    pressed_ = true;
}

void ControlJoystick::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    event->accept();
    dragging_ = true;
    panUpdate(event->position());
}

void ControlJoystick::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    event->accept();
    pressed_ = false;
    if (dragging_) end();
}

void ControlJoystick::hideEvent(QHideEvent*) {
    // A drag cut short (the pad hidden or removed) is a cancellation.
    pressed_ = false;
    if (dragging_) end();
}

void ControlJoystick::panUpdate(QPointF point) {
    const JoystickReading r = read(point, size_);
    const bool wasActive = active();
    knob_ = r.knob;
    if (wasActive != active())
        lookTween_.start(look_, active() ? 1 : 0, HudMotion::duration(100), QEasingCurve::OutCubic, [this](double v) {
            look_ = v;
            update();
        });
    update();
    if (onMove_) onMove_(r.x, r.y);
}

void ControlJoystick::end() {
    dragging_ = false;
    knob_ = QPointF();
    lookTween_.start(look_, 0, HudMotion::duration(100), QEasingCurve::OutCubic, [this](double v) {
        look_ = v;
        update();
    });
    update();
    if (onRelease_) onRelease_();
}

const QPixmap& ControlJoystick::staticFace() {
    // The guide rings and the face change only between idle and active (the glow): one cached image each.
    if (!face_.isNull() && faceActive_ == active()) return face_;
    faceActive_ = active();
    const qreal dpr = devicePixelRatioF();
    face_ = QPixmap(QSize(size_, size_) * dpr);
    face_.setDevicePixelRatio(dpr);
    face_.fill(Qt::transparent);
    QPainter p(&face_);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size_ / 2.0, size_ / 2.0);
    const double d = size_;
    QPainterPath circle;
    circle.addEllipse(c, d / 2 - 1, d / 2 - 1);
    paintSoftShadow(p, circle, withAlpha(Qt::black, 0.12), 3, 0, QPointF(0, 2));
    paintSoftShadow(p, circle, withAlpha(QColor(kCyan), faceActive_ ? 0.2 : 0.08), faceActive_ ? 3.5 : 2);
    QRadialGradient g(QPointF(d * (0.5 - 0.3 / 2), d * (0.5 - 0.35 / 2)), d * 1.05 / 2);
    g.setColorAt(0, QColor::fromRgba(0x8A506174));
    g.setColorAt(0.46, QColor::fromRgba(0x70293645));
    g.setColorAt(1, QColor::fromRgba(0x520A1018));
    p.fillPath(circle, g);
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.52), 1.4));
    p.drawPath(circle);
    const double r = d / 2 - 5;
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.12), 1));
    p.drawEllipse(c, r - 6, r - 6);
    strokeArc(p, c, r - 1, 1.18 * kPi, 0.62 * kPi, QPen(withAlpha(Qt::white, 0.24), 1.25));
    p.setPen(QPen(QColor::fromRgba(0x38D8E7F0), 1));
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (r - 5), c + QPointF(std::cos(a), std::sin(a)) * r);
    }
    const double inner = 0.55 * d / 2;
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.14), 1));
    p.setBrush(withAlpha(Qt::black, 0.08));
    p.drawEllipse(c, inner, inner);
    p.setFont(ui::Fonts::icons(int(std::round(0.22 * d))));
    p.setPen(withAlpha(QColor(kMutedGrey), 0.72));
    p.drawText(QRectF(0, 0, d, d), Qt::AlignCenter, glyphText(Glyph::openWith));
    return face_;
}

void ControlJoystick::paintKnob(QPainter& p, double look) const {
    const double knobSize = 0.42 * size_;
    const QPointF c = QPointF(size_ / 2.0, size_ / 2.0) + knob_;
    const QRectF box(c.x() - knobSize / 2, c.y() - knobSize / 2, knobSize, knobSize);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, mix(QColor::fromRgba(0xB86B8192), QColor::fromRgba(0xD467DCF6), look));
    g.setColorAt(1, mix(QColor::fromRgba(0xA824313D), QColor::fromRgba(0xC817647A), look));
    QPainterPath knob;
    knob.addEllipse(box);
    paintSoftShadow(p, knob, mix(withAlpha(Qt::black, 0.17), withAlpha(QColor(kCyan), 0.17), look), 2,
                    0, QPointF(0, 3 * (1 - look)));
    p.fillPath(knob, g);
    p.setPen(QPen(mix(withAlpha(QColor::fromRgba(0x70D8E7F0), 0.72 * 0x70 / 255.0), QColor(kCyan), look), 1.4));
    p.drawPath(knob);
    const double dot = 0.24 * knobSize;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::black, 0.42));
    p.drawEllipse(c + QPointF(0, 1), dot / 2 + 0.5, dot / 2 + 0.5);
    p.setBrush(mix(withAlpha(QColor(kMutedGrey), 0.72), withAlpha(QColor(kLightText), 0.72), look));
    p.drawEllipse(c, dot / 2, dot / 2);
}

void ControlJoystick::paintEvent(QPaintEvent*) {
    // The knob's gradient and shadow are redrawn only when it moves or changes its look.
    painted_.paint(*this, std::tuple(knob_.x(), knob_.y(), look_), [this](QPainter& p) { paintPad(p); });
}

void ControlJoystick::paintPad(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, staticFace());
    if (active()) {
        const double strength = std::clamp(std::hypot(knob_.x(), knob_.y()) / (size_ / 2.0), 0.0, 1.0);
        const double dir = std::atan2(knob_.y(), knob_.x());
        const QPointF c(size_ / 2.0, size_ / 2.0);
        strokeArc(p, c, size_ / 2.0 - 5, dir - 0.34, 0.68, QPen(withAlpha(QColor(kCyan), 0.45 + 0.45 * strength), 3));
    }
    paintKnob(p, look_);
}

}  // namespace hud
