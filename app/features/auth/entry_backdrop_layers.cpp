/*
 * Draws the parts of the entry backdrop that are made of gradients and lines. EntryBackground
 * keeps the two images until its size or pixel ratio changes, while the wash is painted anew for
 * each step of its tilt. Drawing uses logical units: the images carry their device pixel ratio,
 * and QPainter scales accordingly.
 */
#include "features/auth/entry_backdrop_layers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace entry {

namespace {

QImage layerImage(QSize pixels, double dpr, QImage::Format format) {
    QImage image(pixels, format);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// At a ratio of 2, an image of 2880 by 1800 pixels gives 1440 by 900 here.
QRectF logicalRect(const QImage& image) {
    return QRectF(QPointF(0, 0), image.deviceIndependentSize());
}

}  // namespace

QImage fallbackLayer(QSize pixels, double dpr) {
    QImage image = layerImage(pixels, dpr, QImage::Format_RGB32);
    const QRectF r = logicalRect(image);
    QRadialGradient fallback(QPointF(r.width() * 0.275, r.height() * 0.175),
                             1.35 * std::max(r.width(), r.height()) / 2);
    fallback.setColorAt(0, QColor::fromRgba(0xFF1C4960));
    fallback.setColorAt(0.48, QColor::fromRgba(0xFF101D2B));
    fallback.setColorAt(1, QColor::fromRgba(0xFF060A10));
    QPainter p(&image);
    p.fillRect(r, fallback);
    return image;
}

QImage stillOverlayLayer(QSize pixels, double dpr) {
    QImage image = layerImage(pixels, dpr, QImage::Format_ARGB32_Premultiplied);
    const QRectF r = logicalRect(image);
    QPainter p(&image);
    // 4: scan lines.
    for (int y = 0; y < r.height(); y += 7)
        p.fillRect(QRectF(0, y, r.width(), 0.6), QColor::fromRgba(0x0A9CEBFA));
    // 84 is 12 times 7, so each of these stronger lines starts at the same height as a fine one.
    for (int y = 0; y < r.height(); y += 84)
        p.fillRect(QRectF(0, y, r.width(), 1), QColor::fromRgba(0x1058D9F6));
    // 5: vignette; 6: bottom shade.
    QRadialGradient vignette(QPointF(r.width() / 2, r.height() * 0.46),
                             1.08 * std::max(r.width(), r.height()) / 2);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.58, QColor::fromRgba(0x12030A10));
    vignette.setColorAt(1, QColor::fromRgba(0xA8000000));
    p.fillRect(r, vignette);
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(0.5, QColor::fromRgba(0x08000000));
    shade.setColorAt(1, QColor::fromRgba(0x66000000));
    p.fillRect(r, shade);
    return image;
}

// The gradient's axis runs from the left edge to the right edge. At motion 0 it goes from 0.1 to
// 0.9 of the height, at motion 1 from 0.325 to 0.675, so it flattens as the motion grows. The
// points leave out r's own position, so r has to start at the origin.
void paintColourWash(QPainter& p, const QRectF& r, double motion) {
    QLinearGradient wash(QPointF(0, r.height() * (0.45 * motion - 0.8 + 1) / 2),
                         QPointF(r.width(), r.height() * (0.8 - 0.45 * motion + 1) / 2));
    wash.setColorAt(0, QColor::fromRgba(0x2458D9F6));
    wash.setColorAt(0.52, QColor::fromRgba(0x06000000));
    wash.setColorAt(1, QColor::fromRgba(0x20C783FF));
    p.fillRect(r, wash);
}

}  // namespace entry
