#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <vector>

namespace assetgen {

/// A frame cut down to its visible pixels and a clear margin around them.
struct TrimmedFrame {
    QImage pixels;
    /// Where `pixels` sit inside the frame, from its top left.
    QPoint offset;
};

/// The smallest part of `frame` that holds every pixel with alpha, grown by `margin` clear pixels on
/// each side (within the frame) so that smooth scaling never samples a neighbour on the page. A frame
/// with nothing visible keeps one clear pixel.
TrimmedFrame trimFrame(const QImage& frame, int margin);

struct PackedRect {
    int page = 0;
    QPoint position;
};

struct PackedPages {
    /// One per input size, in input order.
    std::vector<PackedRect> rects;
    /// The used extent of each page.
    std::vector<QSize> pageSizes;
};

/// Packs rectangles in their order onto shelves, left to right and top to bottom, with `gap` clear
/// pixels between them, opening a new page when one is full. Every size must fit `maxPage`.
PackedPages packShelves(const std::vector<QSize>& sizes, QSize maxPage, int gap);

}  // namespace assetgen
