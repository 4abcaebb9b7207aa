#include "game2d/palette_image.h"

#include <array>

namespace game2d {

QImage expandPaletteRect(const QImage& image, const QRect& source) {
    const QRect rect = source.intersected(image.rect());
    if (image.format() != QImage::Format_Indexed8 || rect.isEmpty()) return {};
    std::array<QRgb, 256> table{};
    const QList<QRgb> colours = image.colorTable();
    for (qsizetype i = 0; i < colours.size() && i < qsizetype(table.size()); ++i) table[std::size_t(i)] = qPremultiply(colours[i]);
    QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
    // A plain pointer into the table: an unoptimised build calls no accessor per pixel.
    const QRgb* const colour = table.data();
    const int w = rect.width();
    for (int y = 0; y < rect.height(); ++y) {
        const uchar* in = image.constScanLine(rect.y() + y) + rect.x();
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) line[x] = colour[in[x]];
    }
    return out;
}

}  // namespace game2d
