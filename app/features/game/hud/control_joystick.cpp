/*
 * Turns a left-button drag over a round touch box into a direction of -100 to 100 on each axis,
 * and draws the stick that shows it. The joystick handles touches and keeps the state: the knob's
 * offset and a look value between 0 (idle) and 1 (active). A sibling widget paints from that
 * state. Each drag move goes through read() and panUpdate() to onMove_; a release or a hide during
 * a drag goes through end() to onRelease_. The guide and face are kept as pixmaps, while the knob
 * is painted over them.
 */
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
#include "ui/cached_paint.h"
#include "ui/fonts.h"

namespace hud {

namespace {

constexpr double kPi = std::numbers::pi;

/// A clear square pixmap of `side` logical pixels at `dpr` device pixels each.
QPixmap clearSquare(int side, qreal dpr) {
    // Allocated in device pixels: side 100 at a ratio of 2 makes a 200 x 200 image that still
    // draws as 100 x 100.
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so opposite directions give
// mirrored readings.
int roundHalfAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

void strokeArc(QPainter& p, QPointF c, double r, double startRad, double sweepRad, QPen pen) {
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts sixteenths of a degree counterclockwise, while these angles grow clockwise because
    // y points down, hence the minus signs. A start of pi / 2 becomes -1440, which is straight
    // down.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-startRad * 180 / kPi * 16), int(-sweepRad * 180 / kPi * 16));
}

}  // namespace

/// The joystick's drawing: a layer over its touch box and `kOverflow` around it, painted from the
/// joystick's state. It takes no touches (the controls beside the joystick keep theirs).
class JoystickVisual : public QWidget {
public:
    JoystickVisual(ControlJoystick& joystick, QWidget* parent) : QWidget(parent), joystick_(joystick) {
        setObjectName(QStringLiteral("control-joystick-visual"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The knob's gradient and shadows are redrawn only when it moves or changes its look.
        const QPointF knob = joystick_.knob_;
        // The key holds whole-pixel offsets, so a move from 12.2 to 12.4 reuses the last painting.
        painted_.paint(*this, std::tuple(std::round(knob.x()), std::round(knob.y()), joystick_.look_),
                       [this](QPainter& p) { joystick_.paintJoystick(p, QRectF(rect()).center()); });
    }

private:
    ControlJoystick& joystick_;
    ui::CachedPaint<std::tuple<double, double, double>> painted_;
};

ControlJoystick::ControlJoystick(int size, MoveCallback onMove, std::function<void()> onRelease, QWidget* parent)
    : QWidget(parent), size_(size), onMove_(std::move(onMove)), onRelease_(std::move(onRelease)) {
    setObjectName(QStringLiteral("control-joystick"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size, size);
    if (parent) {
        // A child of the joystick's parent and not of the joystick, because a child would be
        // clipped to the touch box and lose the shadows around it. Without a parent there is no
        // drawing, and the later uses of visual_ check for that.
        visual_ = new JoystickVisual(*this, parent);
        visual_->resize(size + 2 * kOverflow, size + 2 * kOverflow);
        placeVisual();
    }
}

// The drawing belongs to the parent, so it would stay on screen if it were not deleted here.
ControlJoystick::~ControlJoystick() { delete visual_.data(); }

// Beyond the dead zone only the direction counts, not the distance: an offset of (30, 40) has
// length 50 and reads 60, 80. With size 120, a point 120 to the right of the centre is pulled back
// to 60 and reads 100, 0.
JoystickReading ControlJoystick::read(QPointF point, double size) {
    const double maxR = size / 2;
    QPointF v = point - QPointF(maxR, maxR);
    double len = std::hypot(v.x(), v.y());
    if (len > maxR) {
        v *= maxR / len;
        len = maxR;
    }
    JoystickReading r{v, 0, 0};
    // In the dead zone the knob still follows the finger but the reading stays 0, 0. Returning
    // here also comes before the divisions by len.
    if (len < kDeadZone) return r;
    r.x = roundHalfAway(100 * v.x() / len);
    r.y = roundHalfAway(100 * v.y() / len);
    return r;
}

void ControlJoystick::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    // A press only arms the joystick. The drag starts with the first move, so a tap without
    // movement calls neither callback.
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

void ControlJoystick::moveEvent(QMoveEvent*) { placeVisual(); }

void ControlJoystick::showEvent(QShowEvent*) {
    placeVisual();
    if (visual_) visual_->show();
}

void ControlJoystick::hideEvent(QHideEvent*) {
    if (visual_) visual_->hide();
    // A drag cut short (the pad hidden or removed) is a cancellation.
    pressed_ = false;
    // Runs end() so that onRelease_ is called here too; otherwise the last reported direction
    // would never be ended.
    if (dragging_) end();
}

void ControlJoystick::placeVisual() {
    if (!visual_) return;
    visual_->move(pos() - QPoint(kOverflow, kOverflow));
    // Right above the joystick: over the buttons laid out before it, under those laid out after.
    visual_->stackUnder(this);
    // The call before this one brings the drawing to the joystick's place in the stack, and this
    // one then slips the joystick beneath it. This call alone would move the joystick to wherever
    // the drawing happened to be.
    stackUnder(visual_);
}

void ControlJoystick::startLook(double target) {
    // Starts from the present look_, so a change of direction halfway through the fade continues
    // without a jump.
    lookTween_.start(look_, target, HudMotion::duration(100), QEasingCurve::OutCubic, [this](double v) {
        look_ = v;
        if (visual_) visual_->update();
    });
}

void ControlJoystick::panUpdate(QPointF point) {
    const JoystickReading r = read(point, size_);
    // Read before knob_ changes, so the fade starts only when the state flips and not on every
    // move.
    const bool wasActive = active();
    knob_ = r.knob;
    if (wasActive != active()) startLook(active() ? 1 : 0);
    if (visual_) visual_->update();
    if (onMove_) onMove_(r.x, r.y);
}

void ControlJoystick::end() {
    // All state is reset before onRelease_ runs, so a callback that hides the pad does not bring
    // end() round a second time.
    dragging_ = false;
    knob_ = QPointF();
    startLook(0);
    if (visual_) visual_->update();
    if (onRelease_) onRelease_();
}

const QPixmap& ControlJoystick::guideRings() {
    // The guide's rings and ticks never change: one image.
    if (!guide_.isNull()) return guide_;
    guide_ = clearSquare(size_, visual_ ? visual_->devicePixelRatioF() : devicePixelRatioF());
    QPainter p(&guide_);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size_ / 2.0, size_ / 2.0);
    const double r = size_ / 2.0 - 5;
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.12), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 6, r - 6);
    // Runs from about 212 to 324 degrees clockwise from the right, which is across the top of the
    // ring.
    strokeArc(p, c, r - 1, 1.18 * kPi, 0.62 * kPi, QPen(withAlpha(Qt::white, 0.24), 1.25));
    p.setPen(QPen(QColor::fromRgba(0x38D8E7F0), 1));
    // Eight ticks, 45 degrees apart, each reaching 5 pixels inward from the ring.
    for (int i = 0; i < 8; ++i) {
        const QPointF unit(std::cos(i * kPi / 4), std::sin(i * kPi / 4));
        p.drawLine(c + unit * (r - 5), c + unit * r);
    }
    return guide_;
}

const QPixmap& ControlJoystick::face() {
    // The face changes only between idle and active (its glow): one image, with room for its shadows.
    if (!face_.isNull() && faceActive_ == active()) return face_;
    faceActive_ = active();
    // Wider than the touch box by kOverflow on each side, the same size as the drawing widget, so
    // the shadows are not cut off.
    const int side = size_ + 2 * kOverflow;
    face_ = clearSquare(side, visual_ ? visual_->devicePixelRatioF() : devicePixelRatioF());
    QPainter p(&face_);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const double d = size_;
    QPainterPath circle;
    circle.addEllipse(c, d / 2, d / 2);
    paintSoftShadow(p, circle, withAlpha(Qt::black, 0.24), 14, 0, QPointF(0, 5));
    paintSoftShadow(p, circle, withAlpha(QColor(kCyan), faceActive_ ? 0.2 : 0.08), faceActive_ ? 14 : 8);
    QRadialGradient g(c + QPointF(-0.3, -0.35) * (d / 2), d * 1.05 / 2);
    g.setColorAt(0, QColor::fromRgba(0x8A506174));
    g.setColorAt(0.46, QColor::fromRgba(0x70293645));
    g.setColorAt(1, QColor::fromRgba(0x520A1018));
    p.fillPath(circle, g);
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.52), 1.4));
    p.setBrush(Qt::NoBrush);
    // Drawn in by half the pen's width of 1.4, so the outer edge of the stroke meets the circle's
    // edge.
    p.drawEllipse(c, d / 2 - 0.7, d / 2 - 0.7);
    const double inner = 0.55 * d / 2;
    p.setPen(QPen(withAlpha(QColor(kCyan), 0.14), 1));
    p.setBrush(withAlpha(Qt::black, 0.08));
    p.drawEllipse(c, inner - 0.5, inner - 0.5);
    p.setFont(ui::Fonts::icons(int(std::round(0.22 * d))));
    p.setPen(withAlpha(QColor(kMutedGrey), 0.72));
    p.drawText(QRectF(c.x() - d / 2, c.y() - d / 2, d, d), Qt::AlignCenter, glyphText(Glyph::openWith));
    return face_;
}

// Each colour and shadow is blended by look_, so the knob fades between its idle and active forms.
// For size 120 the knob is 50.4 across.
void ControlJoystick::paintKnob(QPainter& p, QPointF centre) const {
    const double look = look_;
    const double knobSize = 0.42 * size_;
    // On whole pixels, so that the knob's shadows are drawn from a few kept images.
    const QPointF c = centre + QPointF(std::round(knob_.x()), std::round(knob_.y()));
    const QRectF box(c.x() - knobSize / 2, c.y() - knobSize / 2, knobSize, knobSize);
    QPainterPath knob;
    knob.addEllipse(box);
    // Idle: a black drop shadow; active: a cyan glow around it.
    paintSoftShadow(p, knob, mix(withAlpha(Qt::black, 0.34), withAlpha(QColor(kCyan), 0.34), look), 6 + 8 * look, 0,
                    QPointF(0, std::round(3 * (1 - look))));
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, mix(QColor::fromRgba(0xB86B8192), QColor::fromRgba(0xD467DCF6), look));
    g.setColorAt(1, mix(QColor::fromRgba(0xA824313D), QColor::fromRgba(0xC817647A), look));
    p.fillPath(knob, g);
    p.setPen(QPen(mix(scaleAlpha(QColor::fromRgba(0x70D8E7F0), 0.72), QColor(kCyan), look), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
    const double dot = 0.24 * knobSize;
    QPainterPath dotPath;
    dotPath.addEllipse(c, dot / 2, dot / 2);
    paintSoftShadow(p, dotPath, withAlpha(Qt::white, 0.12), 3, 0, QPointF(-1, -1));
    paintSoftShadow(p, dotPath, withAlpha(Qt::black, 0.42), 3);
    p.fillPath(dotPath, mix(withAlpha(QColor(kMutedGrey), 0.72), withAlpha(QColor(kLightText), 0.72), look));
}

void ControlJoystick::paintJoystick(QPainter& p, QPointF centre) {
    p.setRenderHint(QPainter::Antialiasing);
    // Back to front: the guide, the face over it, the knob.
    const QPointF box = centre - QPointF(size_ / 2.0, size_ / 2.0);
    p.drawPixmap(box, guideRings());
    if (active()) {
        // The highlight grows with the distance from the centre: size 120 and a knob at (30, 0)
        // give 0.5, hence an alpha of 0.675. The arc spans 0.68 radians, centred on the knob's
        // direction.
        const double strength = std::clamp(std::hypot(knob_.x(), knob_.y()) / (size_ / 2.0), 0.0, 1.0);
        const double dir = std::atan2(knob_.y(), knob_.x());
        strokeArc(p, centre, size_ / 2.0 - 5, dir - 0.34, 0.68, QPen(withAlpha(QColor(kCyan), 0.45 + 0.45 * strength), 3));
    }
    // The face image carries the kOverflow margin, so it starts that much further up and left than
    // the guide to share its centre.
    p.drawPixmap(centre - QPointF(size_ / 2.0 + kOverflow, size_ / 2.0 + kOverflow), face());
    paintKnob(p, centre);
}

}  // namespace hud
