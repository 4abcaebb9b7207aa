#include "features/auth/soft_ellipse_image.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "game2d/stamp_cache.h"

namespace entry {

namespace {
/// Steps of the sizes that tell one cached ellipse from another.
constexpr double kSizeSteps = 1024;
}  // namespace

void paintSoftEllipse(QPainter& p, QPointF centre, double rx, double ry, double blur, QColor colour) {
    const double outer = std::max(rx, ry) + blur;
    QRadialGradient g(QPointF(0, 0), outer);
    QColor clear = colour;
    clear.setAlpha(0);
    const double edge = std::max(rx, ry);
    g.setColorAt(0, colour);
    g.setColorAt(std::max(0.0, (edge - blur) / outer), colour);
    QColor half = colour;
    half.setAlphaF(colour.alphaF() * 0.5f);
    g.setColorAt(edge / outer, half);
    g.setColorAt(1, clear);
    p.save();
    p.translate(centre);
    p.scale(rx / edge, ry / edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), outer, outer);
    p.restore();
}

SoftEllipseImage::SoftEllipseImage(double rx, double ry, double blur, QColor colour, int scaleSteps)
    : rx_(rx), ry_(ry), blur_(blur), colour_(colour), scaleSteps_(std::max(1, scaleSteps)) {}

QImage SoftEllipseImage::render(double sx, double sy, double dpr) const {
    const double outer = std::max(rx_, ry_) + blur_;
    const double edge = std::max(rx_, ry_);
    // Even sizes put the centre on a pixel corner; one spare pixel on each side keeps the edge whole.
    const int w = 2 * int(std::ceil(outer * rx_ / edge * sx * dpr)) + 2;
    const int h = 2 * int(std::ceil(outer * ry_ / edge * sy * dpr)) + 2;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(w / 2.0, h / 2.0);
    p.scale(sx * dpr, sy * dpr);
    paintSoftEllipse(p, QPointF(0, 0), rx_, ry_, blur_, colour_);
    p.end();
    image.setDevicePixelRatio(dpr);
    return image;
}

void SoftEllipseImage::draw(QPainter& p, QPointF centre) {
    const QTransform t = p.transform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) {
        paintSoftEllipse(p, centre, rx_, ry_, blur_, colour_);
        return;
    }
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    // Scales in steps: a view that zooms slowly renders the image again only now and then, and the
    // ellipse is drawn at most half a step off its size (1/128 with the fine steps).
    const double sx = std::max(1.0, std::round(t.m11() * scaleSteps_)) / scaleSteps_;
    const double sy = std::max(1.0, std::round(t.m22() * scaleSteps_)) / scaleSteps_;
    if (image_.isNull() || sx != sx_ || sy != sy_ || image_.devicePixelRatio() != dpr) {
        sx_ = sx;
        sy_ = sy;
        const auto fine = [](double v) { return std::llround(v * kSizeSteps); };
        const game2d::StampKey key{
            .shape = game2d::stampShape("elps"),
            .colour = colour_.rgba(),
            .sizes = {fine(rx_), fine(ry_), fine(blur_), fine(sx), fine(sy), fine(dpr)}};
        image_ = game2d::cachedStamp(key, [&] { return render(sx, sy, dpr); });
    }
    game2d::drawStampCentred(p, centre, image_);
}

}  // namespace entry
