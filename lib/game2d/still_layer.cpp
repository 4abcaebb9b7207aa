#include "game2d/still_layer.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "game2d/canvas.h"
#include "game2d/draw_record.h"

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

bool StillLayer::Key::within(const Key& kept) const {
    return deviceSize == kept.deviceSize && toDevice == kept.toDevice && opacity == kept.opacity &&
           version == kept.version && (clip.isEmpty() || kept.clip.contains(clip));
}

void StillLayer::invalidate() {
    key_.reset();
    lastDrawn_.reset();
    kept_ = QImage();
}

namespace {

/// The painter's clip in device pixels (the whole device without one); none where it is not one rectangle.
std::optional<QRect> deviceClip(const QPainter& p) {
    QRect clip(0, 0, p.device()->width(), p.device()->height());
    if (!p.hasClipping()) return clip;
    if (p.clipRegion().rectCount() > 1) return std::nullopt;
    return clip.intersected(p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect());
}

}  // namespace

void StillLayer::draw(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw) {
    // Read without touching the frame: a copy back leaves a background not filled yet unfilled under it.
    const QPainter& p = canvas.painterState();
    if (DrawRecorder* recorder = canvas.recorder()) {
        const std::optional<QRect> clip = deviceClip(p);
        const QRect bounds = clip.value_or(QRect(0, 0, p.device()->width(), p.device()->height()));
        std::uint64_t key = hashMix(hashMix(0x7374696c6c, version), std::uint64_t(clip.has_value()));
        key = hashReal(hashRect(key, QRectF(bounds)), p.opacity());
        const QTransform t = p.deviceTransform();
        for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
            key = hashReal(key, v);
        recorder->addDevice(key, bounds);
        return;
    }
    // Only a view that keeps rectangles upright maps the clip onto whole rows of pixels.
    const bool upright = canvas.drawsOnOpaqueRaster() && p.deviceTransform().type() <= QTransform::TxScale;
    if (upright && canvas.drawsInParts()) {
        drawInParts(canvas, version, draw);
        return;
    }
    const std::optional<QRect> clip = upright ? deviceClip(p) : std::nullopt;
    if (!clip) {
        invalidate();
        ++paintCount_;
        draw(canvas);
        return;
    }
    const Key key{QSize(p.device()->width(), p.device()->height()), p.deviceTransform(), *clip, p.opacity(),
                  version};
    if (key_ && key.within(*key_)) {
        copyPixels(kept_, clip->topLeft(), *canvas.coverWithCopy(*clip), clip->topLeft(), clip->size());
        return;
    }
    ++paintCount_;
    draw(canvas);
    // Kept only once the view has held still for a frame: while it moves every frame draws anyway, and
    // a copy of the frame each time would cost more than it saves.
    key_.reset();
    if (lastDrawn_ == key && !clip->isEmpty()) {
        if (kept_.size() != key.deviceSize) kept_ = QImage(key.deviceSize, QImage::Format_RGB32);
        copyPixels(*canvas.opaqueRasterTarget(), clip->topLeft(), kept_, clip->topLeft(), clip->size());
        key_ = key;
    }
    lastDrawn_ = key;
}

void StillLayer::drawInParts(Canvas& canvas, std::uint64_t version, const std::function<void(Canvas&)>& draw) {
    // The clip seen is cut to the parts; the layer's whole clip is that of the last whole frame. Unmoved
    // since then, the layer is painted whole once and copied from then on.
    const QPainter& p = canvas.painterState();
    const QRect device(0, 0, p.device()->width(), p.device()->height());
    const QRect bounds =
        p.hasClipping() ? device.intersected(p.deviceTransform().mapRect(p.clipBoundingRect()).toAlignedRect()) : device;
    const Key key{device.size(), p.deviceTransform(), bounds, p.opacity(), version};
    const std::optional<QRgb> background = canvas.frameBackground();
    if (!(key_ && key.within(*key_)) && lastDrawn_ && key.within(*lastDrawn_) && background)
        paintKept(*lastDrawn_, *background, draw);
    if (!key_ || !key.within(*key_)) {
        ++paintCount_;
        draw(canvas);
        return;
    }
    const QRegion covered = canvas.framePartRegion().intersected(bounds);
    QImage& frame = *canvas.coverWithCopy(covered);
    for (const QRect& rect : covered) copyPixels(kept_, rect.topLeft(), frame, rect.topLeft(), rect.size());
}

void StillLayer::paintKept(const Key& key, QRgb background, const std::function<void(Canvas&)>& draw) {
    ++paintCount_;
    if (kept_.size() != key.deviceSize) kept_ = QImage(key.deviceSize, QImage::Format_RGB32);
    for (int y = key.clip.top(); y <= key.clip.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(kept_.scanLine(y)) + key.clip.left(), key.clip.width(),
                    background);
    {
        // The frame's painter, as the frame had it when the layer drew: its view, clip and opacity.
        QPainter painter(&kept_);
        painter.setClipRect(key.clip);
        Canvas canvas(painter);
        canvas.setTransform(key.toDevice);
        canvas.setOpacity(key.opacity);
        draw(canvas);
    }
    key_ = key;
}

}  // namespace game2d
