#include "game2d/kept_frame.h"

#include <QPainter>
#include <utility>

#include "game2d/gl_offscreen_target.h"

namespace game2d {

namespace {

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& rect : region) area += qint64(rect.width()) * rect.height();
    return area;
}

bool sameTables(const ChannelTables& a, const ChannelTables& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

QRegion KeptFrame::update(QSize size, double dpr, const std::function<void(Canvas&)>& draw) {
    if (frame_.size() != size || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(size, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(dpr);
        drawn_.reset();
    }
    if (dpr != 1) {
        // Recorded bounds are in device pixels only at a ratio of one; elsewhere every update draws whole.
        drawn_.reset();
        return drawWhole(draw);
    }
    DrawRecord record;
    {
        DrawRecorder recorder(frame_);
        QPainter painter(&recorder);
        Canvas canvas(painter);
        draw(canvas);
        painter.end();
        record = recorder.take();
    }
    const std::optional<DrawRecord> before = std::exchange(drawn_, std::move(record));
    if (!before) return drawWhole(draw);
    const QRegion changed = changedBetween(*before, *drawn_);
    if (changed.isEmpty()) return {};
    // Where most of the frame changed, one whole frame costs less than parts that each walk the tree.
    if (areaOf(changed) * 2 > qint64(size.width()) * size.height() ||
        !drawParts(coveringRects(changed, kMostParts, kJoinedArea), draw))
        return drawWhole(draw);
    return changed;
}

QRegion KeptFrame::drawWhole(const std::function<void(Canvas&)>& draw) {
    wash_ = drawRasterLeavingWash(frame_, draw, Qt::black);
    return frame_.rect();
}

bool KeptFrame::drawParts(const std::vector<QRect>& parts, const std::function<void(Canvas&)>& draw) {
    QRegion region;
    for (const QRect& part : parts) region += widenedForRows(part, *drawn_);
    const std::optional<Canvas::FinalWash> wash = drawRasterPartsLeavingWash(frame_, draw, Qt::black, region);
    // The frame around the parts still waits for its wash: the parts must wait for the same one (the
    // operation that washes did not change, so it covers the same pixels).
    if (!wash) return !wash_ || !region.intersects(wash_->device);
    return wash_ && sameTables(wash->tables, wash_->tables) && wash_->device.contains(wash->device) &&
           wash->device.contains(region.intersected(wash_->device).boundingRect());
}

void KeptFrame::takeWashIntoPixels() {
    if (!wash_) return;
    applyWash(frame_, *std::exchange(wash_, std::nullopt));
    drawn_.reset();
}

}  // namespace game2d
