#pragma once

#include <QImage>

namespace assetgen {

/// The image as an 8-bit palette image: index 0 is fully transparent, the other entries are the
/// weighted means of a median-cut split of the image's premultiplied colours. An image of at most
/// 255 visible colours keeps them exactly. No dithering: frames that flicker between two palette
/// entries look worse on a moving sprite than a slightly off shade.
QImage toPaletteImage(const QImage& image);

}  // namespace assetgen
