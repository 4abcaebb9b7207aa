#include "features/auth/soft_ellipse_image.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace entry {

namespace {
constexpr double kScaleSteps = 64;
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

SoftEllipseImage::SoftEllipseImage(double rx, double ry, double blur, QColor colour)
    : rx_(rx), ry_(ry), blur_(blur), colour_(colour) {}

void SoftEllipseImage::render(double sx, double sy, double dpr) {
    sx_ = sx;
    sy_ = sy;
    const double outer = std::max(rx_, ry_) + blur_;
    const double edge = std::max(rx_, ry_);
    // Even sizes put the centre on a pixel corner; one spare pixel on each side keeps the edge whole.
    const int w = 2 * int(std::ceil(outer * rx_ / edge * sx * dpr)) + 2;
    const int h = 2 * int(std::ceil(outer * ry_ / edge * sy * dpr)) + 2;
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(w / 2.0, h / 2.0);
    p.scale(sx * dpr, sy * dpr);
    paintSoftEllipse(p, QPointF(0, 0), rx_, ry_, blur_, colour_);
    p.end();
    image_.setDevicePixelRatio(dpr);
}

void SoftEllipseImage::draw(QPainter& p, QPointF centre) {
    const QTransform t = p.transform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) {
        paintSoftEllipse(p, centre, rx_, ry_, blur_, colour_);
        return;
    }
    const double dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    // Scales in steps of 1/64: a view that zooms slowly renders the image again only now and then,
    // and the glow is drawn at most 1/128 off its size.
    const double sx = std::max(1.0, std::round(t.m11() * kScaleSteps)) / kScaleSteps;
    const double sy = std::max(1.0, std::round(t.m22() * kScaleSteps)) / kScaleSteps;
    if (image_.isNull() || sx != sx_ || sy != sy_ || image_.devicePixelRatio() != dpr) render(sx, sy, dpr);
    const QPointF at = t.map(centre);
    const QPointF topLeft(std::round(at.x() * dpr - image_.width() / 2.0) / dpr,
                          std::round(at.y() * dpr - image_.height() / 2.0) / dpr);
    p.save();
    p.resetTransform();
    p.drawImage(topLeft, image_);
    p.restore();
}

}  // namespace entry
