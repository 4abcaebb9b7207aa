#pragma once

#include <QImage>
#include <QRect>

namespace game2d {

/// A rectangle of an 8-bit palette image as premultiplied ARGB, for the raster painter: it draws
/// palette images through its slow general path (a colour lookup per pixel on every draw, split
/// over Qt's thread pool for tall rectangles), and premultiplied ARGB through its fast blend.
/// `source` is clipped to the image; indices past the palette read as transparent.
/// Takes the processor's byte-permute instructions, 64 pixels at a time, where it has them.
QImage expandPaletteRect(const QImage& image, const QRect& source);

/// expandPaletteRect, kept: the rectangles drawn lately (scaled actor frames, decor) are expanded once and
/// handed out again while the image and its palette stay the same, within a budget of memory (the
/// least recently drawn go first). Safe to call from several threads.
QImage cachedPaletteRect(const QImage& image, const QRect& source);

/// Drops the kept expansions not handed out since the last call: called every few seconds, it leaves kept
/// only what is being drawn, well under the budget while few frames are drawn scaled.
void releaseIdlePaletteExpansions();

/// The same pixels on an 8-bit palette page, when `image` (ARGB32, or RGB32) has at most 256 colours (all
/// clear pixels count as one): drawn, each index gives the premultiplied colour its pixel had. Null for
/// any other image.
QImage paletteImageOfFewColours(const QImage& image);

/// One row, a pixel at a time on any processor: the colours of `count` indices from a 256-entry table.
void expandPaletteRowPortable(const uchar* in, QRgb* out, int count, const QRgb* colour);

}  // namespace game2d
