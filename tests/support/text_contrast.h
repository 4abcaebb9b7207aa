#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace testing_support {

/// Relative luminance of an opaque colour (0 black .. 1 white), as contrast ratios are measured.
inline double relativeLuminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

/// The contrast ratio of two opaque colours (1 .. 21).
inline double contrastRatio(QRgb a, QRgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// How well the text drawn in `box` of a picture stands out: the background is the box's most frequent
/// colour, the text its pixel that differs most from it (the core of a stroke, past the edge smoothing).
inline double textContrastIn(const QImage& picture, const QRect& box) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect area = box.intersected(image.rect());
    if (area.isEmpty()) return 1.0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) best = std::max(best, contrastRatio(it.key(), background));
    return best;
}

}  // namespace testing_support
