/*
 * Cuts frames down to what is visible and assigns rectangles to places on atlas pages. The two
 * steps share no state: trimming reports the offset needed to put a cut frame back in place, while
 * packing sees only sizes and moves no pixels. Packing is a single pass that never returns to an
 * earlier shelf or page, so the input order decides how tightly it fills.
 */
#include "frame_packing.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen {

TrimmedFrame trimFrame(const QImage& source, int margin) {
    const QImage frame = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bounds start inside out, so the first visible pixel sets all four; `right` stays -1 when
    // there is none.
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {
        QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
        clear.fill(Qt::transparent);
        return {clear, QPoint(0, 0)};
    }
    // Both corners belong to the rectangle: a single pixel at (5, 5) with margin 2 keeps 3 to 7,
    // five pixels each way.
    const QRect kept = QRect(QPoint(left, top), QPoint(right, bottom))
                           .adjusted(-margin, -margin, margin, margin)
                           .intersected(frame.rect());
    return {frame.copy(kept), kept.topLeft()};
}

PackedPages packShelves(const std::vector<QSize>& sizes, QSize maxPage, int gap) {
    PackedPages packed;
    int page = 0, x = 0, shelfTop = 0, shelfHeight = 0, pageWidth = 0;
    auto closePage = [&] { packed.pageSizes.emplace_back(pageWidth, shelfTop + shelfHeight); };
    for (const QSize& size : sizes) {
        if (size.width() > maxPage.width() || size.height() > maxPage.height())
            throw std::runtime_error("a frame is larger than an atlas page");
        // `x` already includes the gap: on a page 100 wide with gap 2, a 60 leaves `x` at 62, so a
        // 38 still fits exactly.
        if (x > 0 && x + size.width() > maxPage.width()) {  // next shelf
            shelfTop += shelfHeight + gap;
            x = shelfHeight = 0;
        }
        if (shelfTop + size.height() > maxPage.height()) {  // next page
            closePage();
            ++page;
            x = shelfTop = shelfHeight = pageWidth = 0;
        }
        packed.rects.push_back({page, QPoint(x, shelfTop)});
        x += size.width() + gap;
        shelfHeight = std::max(shelfHeight, size.height());
        // Takes off the gap after the last rectangle, which is not part of the used width.
        pageWidth = std::max(pageWidth, x - gap);
    }
    if (!sizes.empty()) closePage();
    return packed;
}

}  // namespace assetgen
