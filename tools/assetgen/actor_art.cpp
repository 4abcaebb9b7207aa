/*
 * Paints one animation frame of a game figure into a 128 by 128 picture. A frame spec (direction,
 * pose and progress t) is first turned into a set of offsets, and the painter for the look's body
 * plan then builds the figure from simple shapes using those offsets. Everything is placed
 * relative to one fixed ground point, which is also the pivot for enlarging the figure and tipping
 * it over. The order of painting decides what covers what, and the red hit tint comes last because
 * it works on pixels already there.
 */
#include "actor_art.h"

#include <QPainterPath>
#include <array>
#include <cmath>

#include "paint_util.h"

namespace assetgen {
namespace {

// The ground point: the middle of the 128 wide frame and 85% of the way down. The body painters
// and drawActor share it, so moving it moves figure, shadow and pivot together.
constexpr double kFootX = 64;
constexpr double kFootY = 108.8;

// What a pose comes down to for the painters. frameOf fills it and the painters just read it.
// Lengths are in picture units before drawActor enlarges the figure, and a field that a pose does
// not set stays 0.
struct Frame {
    QPointF f;     // facing on screen, ground plane squashed (x, y / 2)
    QPointF side;  // to the figure's right
    bool away;     // facing up the screen: the back is shown
    // Lifts the body; painters subtract it from y, as y grows downwards.
    double bob;
    // Signed forward offset of a foot. Legs that step against each other use it with opposite
    // signs.
    double stride;
    double lean;
    double swing;  // attack swing -1..1, 0 outside attacks
    // Pushes the body back against its facing, so painters subtract it from the lean.
    double recoil;
    double fall;   // 0 standing .. 1 lying
    double flash;  // red hit flash 0..1
};

// Poses are functions of t, read as progress from 0 to 1. Idle, Walk and Run are built on a full
// sine turn, so t = 1 matches t = 0 and they loop without a jump.
Frame frameOf(const FrameSpec& spec) {
    const double a = spec.directionDeg * M_PI / 180.0;
    Frame fr{};
    // Halving y makes ground circles look like flat ellipses. At 0 degrees the facing is (1, 0)
    // and the right side (0, 0.5), down the screen. At 90 degrees the figure faces the viewer and
    // its right side is (-1, 0), the viewer's left.
    fr.f = QPointF(std::cos(a), std::sin(a) * 0.5);
    fr.side = QPointF(-std::sin(a), std::cos(a) * 0.5);
    // The threshold lies a little above horizontal, so a figure seen from the side still shows its
    // face. At 350 degrees the sine is about -0.17 and the front is drawn; at 340 it is about
    // -0.34 and the back is.
    fr.away = std::sin(a) < -0.2;
    const double cycle = std::sin(spec.t * 2 * M_PI);
    switch (spec.pose) {
        case Pose::Idle:
            fr.bob = 1.5 * (0.5 + 0.5 * cycle);
            break;
        case Pose::Walk:
            // The absolute value gives two rises per cycle, one for each step, while the stride
            // keeps its sign and swings once forward and once back.
            fr.bob = 1.5 * std::abs(cycle);
            fr.stride = 7 * cycle;
            fr.lean = 1.5;
            break;
        case Pose::Run:
            fr.bob = 3 * std::abs(cycle);
            fr.stride = 12 * cycle;
            fr.lean = 5;
            break;
        case Pose::Attack:
            // Runs from -1 to 1 and gets there at t of about 0.71, then holds, so the last part of
            // an attack shows the finished stroke. At t = 0.5 it is 0.4.
            fr.swing = -1 + 2 * std::min(1.0, spec.t * 1.4);
            fr.lean = 3 * std::sin(spec.t * M_PI);
            break;
        case Pose::Hit:
            // The push back peaks at 5 halfway and returns to 0, while the flash starts at full
            // strength and fades evenly.
            fr.recoil = 5 * std::sin(spec.t * M_PI);
            fr.flash = 1 - spec.t;
            break;
        case Pose::Death:
            // The figure is down at t of about 0.77 and lies still from then on. The flash starts
            // at 0.6 and is gone by t = 0.6, before the fall ends.
            fr.fall = std::min(1.0, spec.t * 1.3);
            fr.flash = std::max(0.0, 0.6 - spec.t);
            break;
    }
    return fr;
}

// Turns an offset in the figure's own terms, forward and right, into a screen offset with the
// ground squash included. Facing the viewer, 9 to the right becomes (-9, 0).
QPointF along(const Frame& fr, double forward, double right) {
    return fr.f * forward + fr.side * right;
}

// Paints nothing for a figure seen from behind. Otherwise it leaves the painter without a pen and
// with the eye colour as brush, so callers set what they need before drawing on.
void eyes(QPainter& p, const Frame& fr, QPointF centre, double spread, double radius, QColor colour) {
    if (fr.away) return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre + along(fr, 0, -spread), radius, radius);
    p.drawEllipse(centre + along(fr, 0, spread), radius, radius);
}

// The blade points along the facing when there is no swing. In an attack it sweeps 1.1 radians,
// about 63 degrees, to either side of it, with a trail from the start of the sweep to the current
// angle.
void drawWeapon(QPainter& p, const ActorLook& look, const Frame& fr, QPointF hand) {
    const double base = std::atan2(fr.f.y(), fr.f.x());
    const double angle = base + fr.swing * 1.1;
    // The sweep is flattened to 0.7 of its height and lifted by 8. The trail's box, 52 by 36 and
    // lifted the same way, follows nearly the same ellipse, so the two must change together.
    const QPointF tip = hand + QPointF(std::cos(angle), std::sin(angle) * 0.7) * 26 + QPointF(0, -8);
    if (fr.swing != 0) {
        QPen trail(QColor(look.accent.red(), look.accent.green(), look.accent.blue(), 110), 6, Qt::SolidLine,
                   Qt::RoundCap);
        p.setPen(trail);
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counterclockwise, while angles on a screen
        // with y pointing down run clockwise; hence the factor 16 and the minus signs. The span
        // grows from 0 at swing -1 to about 126 degrees at swing 1.
        const double start = (base - 1.1) * 180 / M_PI;
        const double span = (fr.swing + 1) * 1.1 * 180 / M_PI;
        p.drawArc(QRectF(hand.x() - 26, hand.y() - 8 - 18, 52, 36), static_cast<int>(-start * 16),
                  static_cast<int>(-span * 16));
    }
    p.setPen(QPen(QColor(230, 236, 244), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hand, tip);
    p.setPen(QPen(look.accent, 1.5));
    p.drawLine(hand, hand + (tip - hand) * 0.35);
}

void drawHumanoid(QPainter& p, const ActorLook& look, const Frame& fr) {
    // The bob lifts the hip and whatever is built on it. The feet are placed from the ground point
    // instead, so they do not leave the ground.
    const QPointF hip(kFootX, kFootY - 18 - fr.bob);
    const QPointF lean = along(fr, fr.lean - fr.recoil, 0);
    // Legs: the far leg first.
    p.setPen(QPen(look.body.darker(150), 5, Qt::SolidLine, Qt::RoundCap));
    for (const double sideSign : {-1.0, 1.0}) {
        const QPointF foot(kFootX, kFootY);
        p.drawLine(hip + along(fr, 0, 4 * sideSign), foot + along(fr, fr.stride * sideSign, 4 * sideSign));
    }
    // Lean and recoil enter at the chest, not at the hip, so the figure bends at the waist. Arms,
    // head and weapon hang on the chest and follow.
    const QPointF chest = hip + QPointF(0, -14) + lean;
    const QPointF shoulderR = chest + along(fr, 0, 9) + QPointF(0, -6);
    const QPointF hand = shoulderR + along(fr, 8, 2) + QPointF(0, 8);
    // The weapon hand reaches forward. For a figure facing up the screen that is beyond the body,
    // so the weapon is painted first and the torso covers it; otherwise it is painted last, on
    // top.
    const bool weaponBehind = fr.away;
    if (look.weapon && weaponBehind) drawWeapon(p, look, fr, hand);
    // Torso with a stripe of the accent colour.
    p.setPen(QPen(look.body.darker(160), 1));
    p.setBrush(look.body);
    p.drawRoundedRect(QRectF(chest.x() - 11, chest.y() - 12, 22, 26), 7, 7);
    p.setPen(QPen(look.accent, 3));
    p.drawLine(chest + QPointF(-9, 2), chest + QPointF(9, 2));
    // Arms.
    p.setPen(QPen(look.body.darker(125), 4.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF shoulderL = chest + along(fr, 0, -9) + QPointF(0, -6);
    // The free arm swings with half the stride. The other arm ends at the weapon hand and keeps
    // its place relative to the chest.
    p.drawLine(shoulderL, shoulderL + along(fr, -fr.stride * 0.5, -2) + QPointF(0, 12));
    p.drawLine(shoulderR, hand);
    // Head: face and eyes towards the viewer, hair from behind.
    const QPointF head = chest + QPointF(0, -20);
    p.setPen(QPen(QColor(0, 0, 0, 80), 1));
    p.setBrush(fr.away ? look.hair : look.skin);
    p.drawEllipse(head, 9, 10);
    if (!fr.away) {
        p.setBrush(look.hair);
        p.setPen(Qt::NoPen);
        // Chord angles are also in sixteenths of a degree: from 20 to 160 degrees, which is a cap
        // across the top of the head.
        p.drawChord(QRectF(head.x() - 9.5, head.y() - 10.5, 19, 16), 20 * 16, 140 * 16);
        eyes(p, fr, head + fr.f * 4 + QPointF(0, 1), 3.2, 1.6, QColor(30, 30, 40));
    }
    if (look.longHair) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.hair);
        p.drawRoundedRect(QRectF(head.x() - 10, head.y() - 2, 20, 16).translated(-fr.f * (fr.away ? 0 : 3)),
                          5, 5);
    }
    if (look.weapon && !weaponBehind) drawWeapon(p, look, fr, hand);
}

void drawBlob(QPainter& p, const ActorLook& look, const Frame& fr) {
    // Bob and stride do not move the blob but drive its squash. Width is multiplied and height
    // divided by the same factor, which keeps the area constant: at 1.12 and size 1 the radii 20
    // and 16 become 22.4 and about 14.3.
    const double squash = 1 + 0.12 * std::sin(fr.bob + fr.stride * 0.3);
    const QPointF c = QPointF(kFootX, kFootY - 16 * look.size) + along(fr, fr.lean - fr.recoil, 0);
    p.setPen(QPen(look.body.darker(160), 1.2));
    p.setBrush(look.body);
    p.drawEllipse(c, 20 * look.size * squash, 16 * look.size / squash);
    p.setBrush(look.accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c + QPointF(-6, -7) * look.size, 5 * look.size, 3 * look.size);
    eyes(p, fr, c + fr.f * 10 * look.size + QPointF(0, -2), 5 * look.size, 2.6 * look.size,
         QColor(20, 20, 20));
    if (fr.swing != 0) {  // a lunge: a spike towards the target
        p.setBrush(look.accent);
        // The spike's tip travels from 22 to 42 units out as the swing goes from -1 to 1, scaled
        // by size.
        const QPointF tip = c + fr.f * (22 + 10 * (fr.swing + 1)) * look.size;
        p.drawPolygon(QPolygonF({c + fr.side * 6, tip, c - fr.side * 6}));
    }
}

void drawSpider(QPainter& p, const ActorLook& look, const Frame& fr) {
    const QPointF c = QPointF(kFootX, kFootY - 12 * look.size - fr.bob) + along(fr, fr.lean - fr.recoil, 0);
    p.setPen(QPen(look.body.darker(170), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Legs 0 to 2 are on the left, 3 to 5 on the right, each side spaced -9, 0 and 9 along the
    // body. Even legs step with the stride and odd ones against it, so the outer two of the left
    // side move together with the middle one of the right.
    for (int i = 0; i < 6; ++i) {
        const double sideSign = i < 3 ? -1 : 1;
        const double forward = (i % 3 - 1) * 9 + ((i % 2 == 0) ? fr.stride : -fr.stride) * 0.5;
        const QPointF knee = c + along(fr, forward, 16 * sideSign) * look.size + QPointF(0, -8);
        // Feet start from the ground point and not from the body centre, so the body can bob and
        // lean above planted legs. They reach wider than the knees: 24 against 16 to the side.
        const QPointF foot = QPointF(kFootX, kFootY) + along(fr, forward * 1.3, 24 * sideSign) * look.size;
        p.drawLine(c, knee);
        p.drawLine(knee, foot);
    }
    p.setPen(QPen(look.body.darker(160), 1));
    p.setBrush(look.body);
    // The rear part is painted before the front part, which overlaps it where the two meet.
    p.drawEllipse(c - fr.f * 8 * look.size, 14 * look.size, 11 * look.size);
    p.setBrush(look.accent);
    p.drawEllipse(c + fr.f * 8 * look.size, 9 * look.size, 8 * look.size);
    eyes(p, fr, c + fr.f * 13 * look.size, 3 * look.size, 2 * look.size, QColor(255, 60, 40));
    if (fr.swing != 0) {
        p.setPen(QPen(look.accent.lighter(130), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + fr.f * 12 * look.size,
                   c + fr.f * (20 + 10 * (fr.swing + 1)) * look.size + QPointF(0, -6));
    }
}

void drawTank(QPainter& p, const ActorLook& look, const Frame& fr) {
    // A tank has no lean, and half of the bob that other figures get. Recoil shifts the hull and,
    // because the treads are placed from the same centre, those as well.
    const QPointF c = QPointF(kFootX, kFootY - 14 * look.size - fr.bob * 0.5) + along(fr, -fr.recoil, 0);
    const double s = look.size;
    // Treads as a ground diamond stretched along the facing.
    const QPolygonF tread(
        {c + along(fr, 20, -14) * s + QPointF(0, 10 * s), c + along(fr, 20, 14) * s + QPointF(0, 10 * s),
         c + along(fr, -20, 14) * s + QPointF(0, 10 * s), c + along(fr, -20, -14) * s + QPointF(0, 10 * s)});
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(50, 50, 54));
    p.drawPolygon(tread);
    p.setBrush(look.body);
    p.drawRoundedRect(QRectF(c.x() - 17 * s, c.y() - 14 * s, 34 * s, 22 * s), 5, 5);
    p.setBrush(look.body.lighter(120));
    p.drawEllipse(c + QPointF(0, -14 * s), 10 * s, 7 * s);
    // During an attack the barrel extends in a half sine, from 22 up to about 28 near the middle
    // of the swing and back to 22 at its end.
    const double reach = 22 + (fr.swing != 0 ? 6 * std::sin((fr.swing + 1) * M_PI / 2) : 0);
    p.setPen(QPen(look.accent, 5 * s, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + QPointF(0, -14 * s), c + QPointF(0, -14 * s) + fr.f * reach * s);
    // The muzzle flash appears once the swing passes 0.3, at t of about 0.46, and stays until the
    // attack ends because the swing is held at 1.
    if (fr.swing > 0.3) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 120, 200));
        p.drawEllipse(c + QPointF(0, -14 * s) + fr.f * (reach + 5) * s, 6 * s, 5 * s);
    }
}

void drawDrone(QPainter& p, const ActorLook& look, const Frame& fr) {
    const double s = look.size;
    // The drone floats about 30 units up at size 1, and the sine moves it at most 3 either way.
    // Bob and stride feed that sine instead of shifting the body directly.
    const double hover = 30 * s + 3 * std::sin(fr.bob * 2 + fr.stride * 0.2);
    const QPointF c = QPointF(kFootX, kFootY - hover) + along(fr, fr.lean - fr.recoil, 0);
    p.setPen(QPen(look.accent, 2));
    p.setBrush(Qt::NoBrush);
    // The ring goes first so that the hull painted over it hides its middle.
    p.drawEllipse(c + QPointF(0, -4 * s), 22 * s, 6 * s);
    p.setPen(QPen(look.body.darker(160), 1));
    p.setBrush(look.body);
    p.drawEllipse(c, 14 * s, 14 * s);
    // The lens looks where the drone faces; seen from behind only its rim shows.
    p.setBrush(fr.away ? look.body.darker(130) : QColor(20, 30, 40));
    p.drawEllipse(c + fr.f * 7 * s, 6 * s, 6 * s);
    if (!fr.away) {
        p.setBrush(look.accent.lighter(150));
        p.drawEllipse(c + fr.f * 8 * s, 2.5 * s, 2.5 * s);
    }
    if (fr.swing > -0.2) {
        p.setPen(QPen(QColor(look.accent.red(), look.accent.green(), look.accent.blue(), 200), 2.5));
        p.drawLine(c + fr.f * 12 * s, c + fr.f * (30 + 20 * fr.swing) * s + QPointF(0, hover * 0.6));
    }
}

void drawBeast(QPainter& p, const ActorLook& look, const Frame& fr) {
    const double s = look.size;
    const QPointF c = QPointF(kFootX, kFootY - 16 * s - fr.bob) + along(fr, fr.lean - fr.recoil, 0);
    p.setPen(QPen(look.body.darker(170), 4 * s, Qt::SolidLine, Qt::RoundCap));
    // Legs 0 and 1 are the front pair, 2 and 3 the back pair; even ones are on the left. The
    // stride's sign follows the side, so both left legs swing together and both right legs the
    // other way.
    for (int i = 0; i < 4; ++i) {
        const double forward = (i < 2 ? 10 : -10) + ((i % 2 == 0) ? fr.stride : -fr.stride) * 0.6;
        const double right = (i % 2 == 0 ? -6 : 6);
        p.drawLine(c + along(fr, forward, right) * s,
                   QPointF(kFootX, kFootY) + along(fr, forward, right) * s);
    }
    p.setPen(QPen(look.body.darker(160), 1));
    p.setBrush(look.body);
    QPainterPath body;
    body.addEllipse(c, 18 * s, 12 * s);
    p.drawPath(body);
    const QPointF head = c + fr.f * 18 * s + QPointF(0, -8 * s);
    p.setBrush(look.body.lighter(115));
    p.drawEllipse(head, 9 * s, 8 * s);
    p.setBrush(look.accent);
    p.setPen(Qt::NoPen);
    // The ears are placed by screen position, mirrored left and right of the head, and do not turn
    // with the facing.
    p.drawPolygon(
        QPolygonF({head + QPointF(-6, -5) * s, head + QPointF(-3, -14) * s, head + QPointF(0, -6) * s}));
    p.drawPolygon(
        QPolygonF({head + QPointF(6, -5) * s, head + QPointF(3, -14) * s, head + QPointF(0, -6) * s}));
    eyes(p, fr, head + fr.f * 4 * s, 3 * s, 1.8 * s, QColor(255, 230, 60));
    if (fr.swing != 0) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        // Three slashes side by side, 5 units apart across the facing. They move away from the
        // head during the swing, from 10 to 26 units at size 1.
        for (int i = -1; i <= 1; ++i) {
            const QPointF at = head + fr.f * (10 + 8 * (fr.swing + 1)) * s + fr.side * (i * 5.0);
            p.drawLine(at + QPointF(0, -6), at + QPointF(3, 6));
        }
    }
}

void drawMech(QPainter& p, const ActorLook& look, const Frame& fr) {
    const double s = look.size;
    // Recoil moves the hip, and with it the whole upper body, while the lean is added further up
    // at the chest. The feet stay at the ground point.
    const QPointF hip = QPointF(kFootX, kFootY - 24 * s - fr.bob) + along(fr, -fr.recoil, 0);
    p.setPen(QPen(look.body.darker(170), 7 * s, Qt::SolidLine, Qt::SquareCap));
    for (const double sideSign : {-1.0, 1.0}) {
        p.drawLine(hip + along(fr, 0, 8 * sideSign) * s,
                   QPointF(kFootX, kFootY) + along(fr, fr.stride * sideSign, 8 * sideSign) * s);
    }
    const QPointF chest = hip + QPointF(0, -16 * s) + along(fr, fr.lean, 0);
    p.setPen(QPen(look.body.darker(160), 1));
    p.setBrush(look.body);
    p.drawRect(QRectF(chest.x() - 17 * s, chest.y() - 14 * s, 34 * s, 28 * s));
    p.setBrush(look.accent);
    p.drawRect(QRectF(chest.x() - 6 * s, chest.y() - 6 * s, 12 * s, 10 * s));
    const QPointF head = chest + QPointF(0, -20 * s);
    p.setBrush(look.body.lighter(120));
    p.drawRect(QRectF(head.x() - 9 * s, head.y() - 8 * s, 18 * s, 14 * s));
    if (!fr.away) {
        p.setBrush(QColor(120, 240, 255));
        // The visor slides up to 3 units sideways with the facing, which makes the square head
        // appear to turn.
        p.drawRect(QRectF(head.x() - 7 * s + fr.f.x() * 3 * s, head.y() - 3 * s, 14 * s, 4 * s));
    }
    const QPointF shoulder = chest + along(fr, 0, 18 * s) + QPointF(0, -8 * s);
    // The punch is a half sine: the fist goes out by up to 14 units near the middle of the swing
    // and is back at the end. The other arm just hangs down.
    const double punch = fr.swing != 0 ? 14 * std::sin((fr.swing + 1) * M_PI / 2) : 0;
    p.setPen(QPen(look.body.darker(130), 8 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder, shoulder + fr.f * (10 + punch) * s + QPointF(0, 10 * s));
    const QPointF other = chest + along(fr, 0, -18 * s) + QPointF(0, -8 * s);
    p.drawLine(other, other + QPointF(0, 16 * s));
}

}  // namespace

// The set picks the body and the accent colour from two tables of the same length, so it has to be
// from 0 to 4; the index is not checked. Fields not assigned here keep the defaults of ActorLook.
ActorLook playerLook(bool female, int set) {
    static const std::array<QColor, 5> bodies = {QColor(70, 110, 170), QColor(40, 160, 190),
                                                 QColor(120, 80, 190), QColor(170, 176, 186),
                                                 QColor(200, 160, 60)};
    static const std::array<QColor, 5> accents = {QColor(240, 200, 80), QColor(90, 240, 255),
                                                  QColor(230, 120, 255), QColor(250, 250, 255),
                                                  QColor(255, 230, 140)};
    ActorLook look;
    look.plan = BodyPlan::Humanoid;
    look.body =
        female ? bodies[static_cast<std::size_t>(set)].lighter(115) : bodies[static_cast<std::size_t>(set)];
    look.accent = accents[static_cast<std::size_t>(set)];
    look.hair = female ? QColor(150, 60, 90) : QColor(50, 40, 34);
    look.longHair = female;
    return look;
}

// Works in the coordinates of a 128 by 128 frame. Shadow and facing wedge are painted before the
// transforms, so they neither grow with the figure nor tip over with it. The painter's state is
// saved and restored around the drawing.
void drawActor(QPainter& p, const ActorLook& look, const FrameSpec& spec) {
    const Frame fr = frameOf(spec);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF ground(kFootX, kFootY);
    drawShadow(p, ground, 26 * look.size, 8 * look.size, look.plan == BodyPlan::Drone ? 45 : 70);
    // A small wedge on the ground ring shows the facing whatever the body plan.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(look.accent.red(), look.accent.green(), look.accent.blue(), 150));
    p.drawPolygon(QPolygonF({ground + fr.f * 34 * look.size, ground + fr.side * 8 + fr.f * 24 * look.size,
                             ground - fr.side * 8 + fr.f * 24 * look.size}));
    // Figures fill most of the frame; the pivot is the ground point, so the anchor stays put.
    p.translate(ground);
    // Moving to the ground point, scaling and moving back keeps that point fixed: something 40
    // units above it ends up 54 above it.
    p.scale(1.35, 1.35);
    p.translate(-ground);
    if (fr.fall > 0) {
        // Death: the figure tips over sideways about its ground point and settles flat.
        p.translate(ground);
        // Falls towards the side it faces, clockwise when that is to the right or straight up or
        // down, and stops at 80 degrees.
        p.rotate((fr.f.x() >= 0 ? 1 : -1) * 80 * fr.fall);
        // Acts along the figure's own height, as it is set after the rotation. A figure that is
        // fully down keeps 65% of its height and, with the opacity below, 70% of its strength.
        p.scale(1, 1 - 0.35 * fr.fall);
        p.translate(-ground);
        p.setOpacity(1 - 0.3 * fr.fall);
    }
    switch (look.plan) {
        case BodyPlan::Humanoid:
            drawHumanoid(p, look, fr);
            break;
        case BodyPlan::Blob:
            drawBlob(p, look, fr);
            break;
        case BodyPlan::Spider:
            drawSpider(p, look, fr);
            break;
        case BodyPlan::Tank:
            drawTank(p, look, fr);
            break;
        case BodyPlan::Drone:
            drawDrone(p, look, fr);
            break;
        case BodyPlan::Beast:
            drawBeast(p, look, fr);
            break;
        case BodyPlan::Mech:
            drawMech(p, look, fr);
            break;
    }
    // Has to come before the tint: it removes scale, rotation and opacity, so that the rectangle
    // below covers exactly the frame at its intended strength.
    p.restore();
    if (fr.flash > 0) {
        // Tint what was drawn red, so a hit reads at a glance.
        p.save();
        // This mode paints where the picture already has pixels and keeps their alpha, so the
        // empty background stays transparent. That relies on a target with an alpha channel; on an
        // opaque one the whole square would turn red.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // The strongest tint is alpha 120, at the start of a hit. A death starts at 0.6 of that,
        // which is 72.
        p.fillRect(QRectF(0, 0, 128, 128), QColor(255, 40, 40, static_cast<int>(120 * fr.flash)));
        p.restore();
    }
}

}  // namespace assetgen
