/*
 * Draws discs by copying cached images where the painter's transform allows it, and as ordinary
 * ellipses otherwise. Both public functions go through drawDisc(), which chooses the way, rounds
 * the radius to a cache step and applies opacity only when the copy is drawn. One stamp therefore
 * serves every opacity of a colour.
 */
#include "world/render/vfx/disc_stamp.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "game2d/stamp_cache.h"

namespace vfx {

namespace {

/// Quarter pixels of device radius.
constexpr double kRadiusSteps = 4;

/// A disc of `deviceRadius` in `rgb`, filled (solid) or fading to clear at its edge.
QImage renderDisc(QRgb rgb, double deviceRadius, bool fading) {
    // One spare pixel on each side leaves room for the antialiased edge: a radius of 2.25 gives
    // half 4 and an image of 8 by 8, with the centre on a whole pixel.
    const int half = int(std::ceil(deviceRadius)) + 1;
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colour = QColor::fromRgb(rgb);
    if (fading) {
        QRadialGradient gradient(QPointF(half, half), deviceRadius);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        p.setBrush(gradient);
    } else {
        p.setBrush(colour);
    }
    p.drawEllipse(QPointF(half, half), deviceRadius, deviceRadius);
    return image;
}

void drawPath(QPainter& p, QPointF centre, double radius, QColor colour, double alpha, bool fading) {
    // `alpha` multiplies the colour's own alpha, as the stamp branch does, so both ways give the
    // same opacity.
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * colour.alphaF()));
    p.setPen(Qt::NoPen);
    if (fading) {
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        p.setBrush(gradient);
    } else {
        p.setBrush(colour);
    }
    p.drawEllipse(centre, radius, radius);
}

void drawDisc(QPainter& p, QPointF centre, double radius, QColor colour, double alpha, bool fading) {
    if (alpha <= 0 || radius <= 0) return;
    const QTransform t = p.transform();
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    const double scale = t.m11() * dpr;
    // A stamp is an upright round image. The type test rules out rotation and shear, the sign test
    // mirroring, and the last one unequal scales, under which the disc would be an ellipse.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-9) {
        drawPath(p, centre, radius, colour, alpha, fading);
        return;
    }
    // Radius 3 at a total scale of 1.5 gives 18 steps, which is 4.5 device pixels. Tiny discs
    // still get one step, so the stamp is never rendered with radius 0.
    const int steps = std::max(1, int(std::lround(radius * scale * kRadiusSteps)));
    // The alpha bits are dropped so that colours differing only in opacity share a stamp; the
    // opacity comes back in the draw call below.
    const QRgb rgb = colour.rgb() & 0xffffffu;
    const game2d::StampKey key{.shape = fading ? game2d::stampShape("fade") : game2d::stampShape("disc"),
                               .colour = rgb,
                               .sizes = {steps}};
    QImage image = game2d::cachedStamp(key, [&] { return renderDisc(rgb, steps / kRadiusSteps, fading); });
    // The stamp is measured in device pixels, so it needs the device's ratio to be drawn without
    // rescaling. The ratio is set on this copy and is not part of the key.
    image.setDevicePixelRatio(dpr);
    game2d::drawStampCentred(p, centre, image, std::min(1.0, alpha) * colour.alphaF());
}

}  // namespace

void drawDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double alpha) {
    drawDisc(p, centre, radius, colour, alpha, false);
}

void drawFadingDiscStamp(QPainter& p, QPointF centre, double radius, QColor colour, double alpha) {
    drawDisc(p, centre, radius, colour, alpha, true);
}

}  // namespace vfx
