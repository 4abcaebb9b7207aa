#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <array>
#include <cstdint>
#include <functional>

class QPainter;

namespace game2d {

/// Names how a stamp is drawn, from a four-letter tag ("disc").
constexpr std::uint32_t stampShape(const char (&tag)[5]) {
    return std::uint32_t(std::uint8_t(tag[0])) << 24 | std::uint32_t(std::uint8_t(tag[1])) << 16 |
           std::uint32_t(std::uint8_t(tag[2])) << 8 | std::uint32_t(std::uint8_t(tag[3]));
}

/// One stamp: how it is drawn, its colour and its sizes in the drawer's own fixed steps.
struct StampKey {
    std::uint32_t shape = 0;
    QRgb colour = 0;
    std::array<std::int64_t, 6> sizes{};
    bool operator==(const StampKey&) const = default;
};

size_t qHash(const StampKey& key, size_t seed = 0);

/// The stamp of `key` from the one process-wide cache of small shapes drawn many times a frame (discs,
/// glows, shadows), rendered by `render` when missing. The cache keeps about 8 MB, the least recently
/// used going first; the copy shares the cached pixels, and a stamp too large to keep is still handed out.
QImage cachedStamp(const StampKey& key, const std::function<QImage()>& render);

/// Draws `image` centred on `centre` (painter coordinates) as a plain copy at whole device pixels, at the
/// painter's opacity times `opacity`. The image's device pixel ratio is the target's.
void drawStampCentred(QPainter& p, QPointF centre, const QImage& image, double opacity = 1.0);

}  // namespace game2d
