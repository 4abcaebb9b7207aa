#include "game2d/still_layer.h"

#include <QPainter>
#include <cstring>

#include "game2d/canvas.h"

namespace game2d {

void StillLayer::invalidate() {
    key_.reset();
    kept_ = QImage();
}

void StillLayer::draw(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw) {
    QImage* image = canvas.opaqueRasterTarget();
    QPainter& p = canvas.painter();
    std::optional<QRect> clip;
    // Only a view that keeps rectangles upright maps the clip onto whole rows of pixels.
    if (image && p.deviceTransform().type() <= QTransform::TxScale) {
        clip = image->rect();
        if (p.hasClipping()) {
            if (p.clipRegion().rectCount() > 1) clip.reset();
            else clip = clip->intersected(p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect());
        }
    }
    if (!image || !clip) {
        invalidate();
        ++paintCount_;
        draw(canvas);
        return;
    }
    const Key key{image->size(), p.deviceTransform(), *clip, p.opacity(), version};
    if (key_ && *key_ == key) {
        // The kept copy covers exactly the clip; whole rows of the frame are replaced.
        const qsizetype rowBytes = qsizetype(clip->width()) * 4;
        for (int y = 0; y < clip->height(); ++y)
            std::memcpy(image->scanLine(clip->top() + y) + qsizetype(clip->left()) * 4, kept_.constScanLine(y),
                        size_t(rowBytes));
        return;
    }
    ++paintCount_;
    draw(canvas);
    kept_ = clip->isEmpty() ? QImage() : image->copy(*clip);
    key_ = key;
}

}  // namespace game2d
