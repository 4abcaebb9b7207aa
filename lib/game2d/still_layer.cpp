#include "game2d/still_layer.h"

#include <QPainter>
#include <cstring>

#include "game2d/canvas.h"

namespace game2d {

namespace {

/// Copies `size` pixels of rows from `from` at `source` into `to` at `target` (both 32-bit images).
void copyPixels(const QImage& from, QPoint source, QImage& to, QPoint target, QSize size) {
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(to.scanLine(target.y() + y) + qsizetype(target.x()) * 4,
                    from.constScanLine(source.y() + y) + qsizetype(source.x()) * 4, size_t(rowBytes));
}

}  // namespace

void StillLayer::invalidate() {
    key_.reset();
    lastDrawn_.reset();
    kept_ = QImage();
}

void StillLayer::draw(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw) {
    // Read without touching the frame: a copy back leaves a background not filled yet unfilled under it.
    const QPainter& p = canvas.painterState();
    std::optional<QRect> clip;
    // Only a view that keeps rectangles upright maps the clip onto whole rows of pixels.
    if (canvas.drawsOnOpaqueRaster() && p.deviceTransform().type() <= QTransform::TxScale) {
        clip = QRect(0, 0, p.device()->width(), p.device()->height());
        if (p.hasClipping()) {
            if (p.clipRegion().rectCount() > 1) clip.reset();
            else clip = clip->intersected(p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect());
        }
    }
    if (!clip) {
        invalidate();
        ++paintCount_;
        draw(canvas);
        return;
    }
    const Key key{QSize(p.device()->width(), p.device()->height()), p.deviceTransform(), *clip, p.opacity(),
                  version};
    if (key_ && *key_ == key) {
        // The kept copy covers exactly the clip, whose pixels it replaces.
        copyPixels(kept_, QPoint(0, 0), *canvas.coverWithCopy(*clip), clip->topLeft(), clip->size());
        return;
    }
    ++paintCount_;
    draw(canvas);
    // Kept only once the view has held still for a frame: while it moves every frame draws anyway, and
    // a copy of the frame each time would cost more than it saves.
    key_.reset();
    if (lastDrawn_ == key && !clip->isEmpty()) {
        if (kept_.size() != clip->size()) kept_ = QImage(clip->size(), QImage::Format_RGB32);
        copyPixels(*canvas.opaqueRasterTarget(), clip->topLeft(), kept_, QPoint(0, 0), clip->size());
        key_ = key;
    }
    lastDrawn_ = key;
}

}  // namespace game2d
