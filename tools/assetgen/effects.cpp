// The two effect atlases: 24 combat particle sprites in 128-pixel cells (drawn in white and greys so
// the particle tint colours them) and five large skill sprites in 512-pixel cells, each standing on a
// line 16 pixels above the bottom of its cell.
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "jobs.h"
#include "output.h"
#include "paint_util.h"
#include "rng.h"

namespace assetgen {
namespace {

QColor white(int alpha) {
    return QColor(255, 255, 255, alpha);
}

// The gradient and the ellipse share one radius, so the light has faded to nothing at the rim and
// no edge shows. The painter is left without a pen and with the gradient as its brush, so callers
// set both again before drawing outlines.
void softGlow(QPainter& p, QPointF c, double r, int alpha) {
    QRadialGradient g(c, r);
    g.setColorAt(0, white(alpha));
    g.setColorAt(1, white(0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// `base` is the middle of the flat bottom edge, and the tip lies `h` above it because y grows
// downwards. The inner control points differ, -0.1 of the width on the left against 0.2 on the
// right, which makes the two sides curve unevenly like a flame.
void flamePath(QPainter& p, QPointF base, double w, double h, QColor colour) {
    QPainterPath path(base + QPointF(-w / 2, 0));
    path.cubicTo(base + QPointF(-w / 2, -h * 0.5), base + QPointF(-w * 0.1, -h * 0.6), base + QPointF(0, -h));
    path.cubicTo(base + QPointF(w * 0.2, -h * 0.6), base + QPointF(w / 2, -h * 0.5),
                 base + QPointF(w / 2, 0));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Paints one sprite in a 128-pixel cell centred on (64, 64). The random seed depends only on the
// index, so a change to one sprite leaves the random values of the others alone; index 2, for
// example, seeds with 1959.
void drawParticle(QPainter& p, int index) {
    const QPointF c(64, 64);
    Rng rng(static_cast<std::uint64_t>(index) * 977 + 5);
    switch (index) {
        // The radii 48 and 24 make the ring half as high as it is wide, as if it lay flat on the
        // ground.
        case 0:
            p.setPen(QPen(white(200), 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 48, 24);
            softGlow(p, c, 56, 60);
            break;
        case 1:
            p.setPen(QPen(white(255), 4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 54, 27);
            break;
        case 2:
            softGlow(p, c, 60, 230);
            break;
        case 3:
            softGlow(p, c, 40, 255);
            // Set after the glow, which switches the pen off.
            p.setPen(QPen(white(230), 4, Qt::SolidLine, Qt::RoundCap));
            // Eight rays stand 45 degrees apart and start 14 pixels from the centre; even ones
            // reach 58 pixels and odd ones 40.
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 14,
                           c + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? 40 : 58));
            }
            break;
        case 4: {
            // The brightest stop at 0.8 falls on x = 4 + 0.8 * 120 = 100, so the streak has a long
            // tail to the left and a short fade to the right.
            QLinearGradient g(QPointF(4, 64), QPointF(124, 64));
            g.setColorAt(0, white(0));
            g.setColorAt(0.8, white(255));
            g.setColorAt(1, white(0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(4, 58, 120, 12), 6, 6);
            break;
        }
        case 5:
        // The two arcs bend opposite ways. For 5 the ends are at y = 100 and the control point at
        // -6, which puts the middle of the curve at 47; for 6 the ends are at 28 and the control
        // point at 134, which puts it at 81.
        case 6: {
            QPainterPath arc;
            arc.moveTo(16, index == 5 ? 100 : 28);
            arc.quadTo(QPointF(64, 64 + (index == 5 ? -70 : 70)), QPointF(112, index == 5 ? 100 : 28));
            p.setPen(QPen(white(240), index == 5 ? 8 : 5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            break;
        }
        case 7: {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                // Subtracting a quarter turn puts the first of the ten points straight up; outer
                // points at 54 pixels then alternate with inner ones at 20.
                const double a = i * M_PI / 5 - M_PI / 2;
                star << c + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? 20 : 54);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(white(255));
            p.drawPolygon(star);
            break;
        }
        case 8:
            softGlow(p, QPointF(40, 64), 30, 255);
            p.setPen(Qt::NoPen);
            p.setBrush(white(230));
            // The triangle narrows from the glow to a point at x = 122, so the sprite faces right.
            p.drawPolygon(QPolygonF({QPointF(30, 50), QPointF(122, 64), QPointF(30, 78)}));
            break;
        case 9:
            flamePath(p, QPointF(64, 118), 70, 100, white(230));
            // The smaller flame shares the base of the first and is drawn second, so it shows as a
            // bright core.
            flamePath(p, QPointF(64, 118), 36, 60, QColor(255, 255, 220));
            break;
        case 10:
            flamePath(p, QPointF(64, 120), 44, 112, white(240));
            break;
        case 11:
            // Overlapping half-clear glows add up to an uneven puff. A centre is at most 26 pixels
            // off on each axis and a radius at most 36, so the puff reaches 62 of the 64 pixels to
            // the cell edge.
            for (int i = 0; i < 7; ++i)
                softGlow(p, c + QPointF(rng.between(-26, 26), rng.between(-26, 26)), rng.between(22, 36),
                         120);
            break;
        case 12:
            // Each spark is a small glow with a cross over it; the pen is set again on every pass
            // because the glow turns it off.
            for (int i = 0; i < 14; ++i) {
                const QPointF at = c + QPointF(rng.between(-44, 44), rng.between(-44, 44));
                softGlow(p, at, 10, 255);
                p.setPen(QPen(white(255), 2));
                p.drawLine(at + QPointF(-5, 0), at + QPointF(5, 0));
                p.drawLine(at + QPointF(0, -5), at + QPointF(0, 5));
            }
            break;
        case 13:
        case 16:
        case 17: {
            QPainterPath bolt(QPointF(64, 4));
            double x = 64;
            // The bolt goes down in eight steps, from y = 14 to 112, and `x` carries over from one
            // step to the next, so it wanders instead of jittering about the centre. Index 17
            // doubles each sideways step to at most 32 pixels. The wandering can pass the cell
            // edge, where the clip in `cellAtlas` cuts it.
            for (double y = 14; y <= 124; y += 14) {
                x += rng.between(-16, 16) * (index == 17 ? 2 : 1);
                bolt.lineTo(x, y);
            }
            // The wide faint stroke goes first and the narrow solid one over it, which leaves a
            // halo on both sides of the line. Index 16 uses thicker strokes for both.
            p.setPen(QPen(white(120), index == 16 ? 14 : 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(bolt);
            p.setPen(QPen(white(255), index == 16 ? 5 : 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(bolt);
            break;
        }
        case 14: {
            QPainterPath spiral;
            // Eighty steps of 0.2 radians make 16 radians, about two and a half turns, while the
            // radius grows from 4 to 56 pixels.
            for (int i = 0; i <= 80; ++i) {
                const double a = i * 0.2;
                const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * (4 + i * 0.65);
                if (i == 0)
                    spiral.moveTo(at);
                else
                    spiral.lineTo(at);
            }
            p.setPen(QPen(white(240), 5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(spiral);
            break;
        }
        case 15:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 60, 60, 200));
            p.drawEllipse(c, 54, 27);
            p.setBrush(QColor(30, 30, 30, 220));
            p.drawEllipse(c, 30, 15);
            break;
        case 18:
            // The flames stand 20 pixels apart and are 28 wide, so neighbours overlap. The
            // remainders vary them without random values: heights run 50, 62, 74, 50, 62 and every
            // second base sits 10 pixels lower.
            for (int i = 0; i < 5; ++i)
                flamePath(p, QPointF(24 + i * 20, 96 + (i % 2) * 10), 28, 50 + (i % 3) * 12, white(220));
            break;
        case 19:
            flamePath(p, QPointF(64, 124), 30, 118, white(255));
            break;
        case 20:
        case 21:
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 3; ++i) {
                p.setPen(QPen(white(250 - i * 60), 4));
                const double r = 20 + i * 18;
                // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock. Index 20 covers 30 to 150 degrees, the upper side, and 21 covers 210 to
                // 330, the lower. The radii are 20, 38 and 56, fainter as they grow.
                p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), (index == 20 ? 30 : 210) * 16,
                          120 * 16);
            }
            break;
        case 22:
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 6; ++i) {
                p.setBrush(white(160 + static_cast<int>(rng.between(0, 95))));
                // A bar starts at x = 40 at most and is at most 84 wide, so it ends by 124, inside
                // the cell; the sixth ends at y = 115.
                p.drawRect(QRectF(rng.between(4, 40), 10 + i * 19, rng.between(40, 84), 10));
            }
            break;
        case 23: {
            QPolygonF hex;
            for (int i = 0; i < 6; ++i)
                hex << c + QPointF(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3)) * 54;
            p.setPen(QPen(white(255), 5));
            p.setBrush(white(70));
            p.drawPolygon(hex);
            break;
        }
        // An index without a case leaves its cell clear.
        default:
            break;
    }
}

// An atlas of square cells filled row by row, each sprite painted in its own cell's coordinates.
QImage cellAtlas(int cell, int columns, int count, void (*draw)(QPainter&, int)) {
    // Rounds up so that a part-filled last row still gets space: 5 sprites in 3 columns need (5 +
    // 2) / 3 = 2 rows, and the sixth cell stays clear.
    const int rows = (count + columns - 1) / columns;
    QImage image = blankImage(cell * columns, cell * rows);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        // Saving and restoring undoes the clip, the shift, the pen and the brush. Without it the
        // shifts would add up and one sprite would inherit the colours of the last.
        p.save();
        // The clip is set before the shift because its rectangle is in atlas coordinates. Sprite 6
        // in four columns of 128 lands in column 2, row 1, at (256, 128).
        p.setClipRect(cell * (i % columns), cell * (i / columns), cell, cell);
        p.translate(cell * (i % columns), cell * (i / columns));
        draw(p, i);
        p.restore();
    }
    return image;
}

// Each large sprite stands on y = 496 of its 512-pixel cell.
void drawCinematic(QPainter& p, int index) {
    constexpr double kGround = 496;
    Rng rng(static_cast<std::uint64_t>(index) * 31 + 7);
    switch (index) {
        case 0:  // a wall of fire
            // Nine tongues, from x = 40 to 472, stand 54 apart but are 90 wide, so they close into
            // one wall; the outermost one crosses the left cell edge and is clipped there.
            for (int i = 0; i < 9; ++i) {
                const double x = 40 + i * 54;
                flamePath(p, QPointF(x, kGround), 90, rng.between(220, 380), QColor(255, 110, 30, 200));
                flamePath(p, QPointF(x, kGround), 46, rng.between(120, 220), QColor(255, 220, 90, 230));
            }
            break;
        case 1: {  // a thunder column
            softGlow(p, QPointF(256, kGround - 40), 120, 160);
            QPainterPath bolt(QPointF(256, 10));
            double x = 256;
            // Twelve steps take the bolt from y = 50 to 490, just above the ground line, each
            // shifting `x` from where the last one ended.
            for (double y = 50; y <= kGround; y += 40) {
                x += rng.between(-40, 40);
                bolt.lineTo(x, y);
            }
            p.setPen(QPen(QColor(140, 200, 255, 150), 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(bolt);
            p.setPen(QPen(QColor(240, 250, 255), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(bolt);
            break;
        }
        case 2: {  // the back half of a hexagonal canopy
            p.setPen(QPen(QColor(120, 220, 255, 230), 4));
            p.setBrush(QColor(90, 180, 255, 60));
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 7 - row; ++col) {
                    // Rows shrink from 7 hexagons to 3, and subtracting half the row keeps each
                    // one centred on x = 256. Row 0 runs from x = 76 to 436; row 1 starts at 106,
                    // half a step further in, which staggers the cells.
                    const QPointF c(256 + (col - (6 - row) / 2.0) * 60, kGround - 40 - row * 70);
                    QPolygonF hex;
                    for (int i = 0; i < 6; ++i)
                        hex << c + QPointF(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3)) * 32;
                    p.drawPolygon(hex);
                }
            }
            break;
        }
        case 3: {  // a signal helix
            for (int strand = 0; strand < 2; ++strand) {
                QPainterPath helix;
                for (int i = 0; i <= 120; ++i) {
                    const double y = kGround - i * 3.9;
                    // The second strand is half a turn behind the first, so the two mirror each
                    // other and cross on the axis. The 120 steps climb 468 pixels, from y = 496 to
                    // 28, through about three turns.
                    const QPointF at(256 + std::sin(i * 0.16 + strand * M_PI) * 90, y);
                    if (i == 0)
                        helix.moveTo(at);
                    else
                        helix.lineTo(at);
                }
                p.setPen(QPen(strand == 0 ? QColor(80, 255, 180, 230) : QColor(200, 120, 255, 230), 10,
                              Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(helix);
            }
            break;
        }
        default: {  // an upright glitch rift
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 40; ++i) {
                const double h = rng.between(6, 22);
                // The height is drawn first because it limits the position: a bar can then never
                // reach below the ground line.
                const double y = rng.between(40, kGround - h);
                // Bars are widest near y = 270 and shrink towards both ends; at y = 40 the factor
                // is 1 - 230 / 300, about 0.23, and within the range of `y` it stays above zero.
                const double w = rng.between(40, 200) * (1 - std::abs(y - 270) / 300);
                p.setBrush(i % 3 == 0
                               ? QColor(255, 60, 200, 200)
                               : (i % 3 == 1 ? QColor(60, 255, 255, 200) : QColor(255, 255, 255, 220)));
                p.drawRect(QRectF(256 - w / 2 + rng.between(-30, 30), y, w, h));
            }
            QPainterPath rift(QPointF(256, 40));
            rift.cubicTo(QPointF(200, 200), QPointF(320, 320), QPointF(256, kGround));
            p.setPen(QPen(QColor(20, 0, 40, 230), 18));
            // The bars leave a solid brush behind, which would fill the area enclosed by the
            // curve.
            p.setBrush(Qt::NoBrush);
            p.drawPath(rift);
            break;
        }
    }
}

}  // namespace

// The jobs keep a reference to `out`, so it must outlive their run. Each job builds and writes its
// own atlas, which lets them run at the same time in any order.
void addEffectJobs(Jobs& jobs, Output& out) {
    jobs.push_back([&out] {
        out.writeAssetPng(QStringLiteral("assets/images/vfx/combat_particles.png"),
                          cellAtlas(128, 4, 24, drawParticle));
    });
    jobs.push_back([&out] {
        out.writeAssetPng(QStringLiteral("assets/images/vfx/cinematic_skills.png"),
                          cellAtlas(512, 3, 5, drawCinematic));
    });
}

}  // namespace assetgen
