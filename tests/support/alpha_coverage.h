/*
 * Weighs each pixel's position by its opacity, giving tests a measure of how much was drawn and
 * where.
 */
#pragma once

#include <QImage>
#include <QPointF>

namespace testing_support {

/// Total alpha and its centroid (in device pixels) of an image.
struct AlphaCoverage {
    double alpha = 0;
    QPointF centroid;
};

inline AlphaCoverage alphaCoverage(const QImage& image) {
    AlphaCoverage c;
    double x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row) {
        // Reads four bytes per pixel, so the image must be in a 32-bit ARGB format.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            const double a = qAlpha(line[col]) / 255.0;
            c.alpha += a;
            x += a * col;
            y += a * row;
        }
    }
    // A fully transparent image keeps the centroid at (0, 0) and avoids dividing by zero.
    if (c.alpha > 0) c.centroid = QPointF(x / c.alpha, y / c.alpha);
    return c;
}

}  // namespace testing_support
