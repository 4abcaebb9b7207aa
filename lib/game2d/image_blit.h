#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace game2d {

/// Where each row of a source rectangle holds painted texels (any byte not zero): from `first` to
/// before `end`, in texels from the rectangle's left; a clear row has first == end.
struct RowSpan {
    std::int16_t first = 0;
    std::int16_t end = 0;
};
using RowSpans = std::vector<RowSpan>;

/// The premultiplied colour of each index of an 8-bit palette image; indices past its palette are clear.
using PaletteColours = std::array<std::uint32_t, 256>;

/// The palette colours of `image` (Format_Indexed8), worked out once and kept per thread while the image
/// and its palette stay the same; null for an image of another format.
std::shared_ptr<const PaletteColours> keptPaletteColours(const QImage& image);

/// The row spans of the rectangle `source` of `image`, worked out once and kept per thread for the same
/// image and rectangle: at most a few thousand rectangles (four bytes a row, some two megabytes at the
/// most), past which it starts again. Null for a rectangle wider than the spans can hold. On a palette
/// image, the painted texels are those whose colour is not clear.
std::shared_ptr<const RowSpans> keptRowSpans(const QImage& image, const QRect& source);

/// The painter's opacity as its blits apply it, in 256ths.
int blitOpacity(double opacity);

/// Whether blitImageOver draws on this processor (it needs AVX2); elsewhere the painter blits.
bool canBlitImages();

/// Blends the rectangle `source` of `image` (premultiplied ARGB32) over `target` (RGB32 or premultiplied
/// ARGB32) unscaled, its top left at the device pixel `at`, inside the device rectangle `clip`, faded by
/// `opacity256` (see blitOpacity): the very pixels the painter's own blit gives. Each row is walked only
/// over its span of painted texels, and runs of eight opaque or clear texels are copied or skipped whole.
/// `spans` are keptRowSpans of the source (null walks whole rows). An 8-bit palette image is read through
/// `palette` (its keptPaletteColours), each texel drawn as its colour in full ARGB would be.
void blitImageOver(QImage& target, QPoint at, const QImage& image, const QRect& source, const QRect& clip,
                   int opacity256, const RowSpans* spans, const PaletteColours* palette = nullptr);

/// The device pixel where the painter puts the top left of an unscaled image drawn at `devicePoint`.
inline QPoint blitOrigin(QPointF devicePoint) {
    return devicePoint.toPoint();
}

}  // namespace game2d
