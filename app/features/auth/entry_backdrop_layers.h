#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace entry {

/// The backdrop's layers that do not move, each drawn once per size into an image of `pixels` device
/// pixels at `dpr`.
/// 1: the fallback gradient behind the picture, opaque.
QImage fallbackLayer(QSize pixels, double dpr);
/// 4 to 6: scan lines, vignette and bottom shade, above the picture and the preview scene.
QImage stillOverlayLayer(QSize pixels, double dpr);

/// 3: the colour wash over `rect`, tilting with the backdrop's motion value (0 to 1).
void paintColourWash(QPainter& p, const QRectF& rect, double motion);

}  // namespace entry
