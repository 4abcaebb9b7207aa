#include "game2d/deferred_draws.h"

#include <optional>

#include "game2d/row_bands.h"

namespace game2d {

namespace {

/// Pixels held back past which they are drawn in bands side by side. Higher than for a batch: the frame's
/// ground is drawn in bands already, and on a busy machine each round of bands waits for the threads to
/// get a turn, which costs more than blending a few crowds' worth of pixels on this thread.
constexpr qint64 kBandedHeldPixels = 600'000;

}  // namespace

void DeferredDraws::addBlit(const QImage& image, const QRect& source, QPoint at, const QRect& clip, int opacity256,
                            std::shared_ptr<const RowSpans> spans, std::shared_ptr<const PaletteColours> palette) {
    const QRect bounds = QRect(at, source.size()).intersected(clip);
    if (bounds.isEmpty() || opacity256 <= 0) return;
    pixels_ += qint64(bounds.width()) * bounds.height();
    Draw draw;
    draw.bounds = bounds;
    draw.image = image;
    draw.source = source;
    draw.at = at;
    draw.opacity256 = opacity256;
    draw.spans = std::move(spans);
    draw.palette = std::move(palette);
    draws_.push_back(std::move(draw));
}

void DeferredDraws::addPainting(const PainterSetting& setting, const QRect& clip, const QRect& bounds,
                                std::function<void(QPainter&)> paint) {
    const QRect touched = bounds.intersected(clip);
    if (touched.isEmpty()) return;
    pixels_ += qint64(touched.width()) * touched.height();
    Draw draw;
    draw.bounds = touched;
    draw.setting = setting;
    draw.paint = std::move(paint);
    draw.clip = clip;
    draws_.push_back(std::move(draw));
}

void DeferredDraws::addRows(const QRect& bounds, qint64 pixels,
                            std::function<void(const QImage&, int top, int bottom)> drawRows) {
    if (bounds.isEmpty()) return;
    pixels_ += pixels;
    Draw draw;
    draw.bounds = bounds;
    draw.rows = std::move(drawRows);
    draws_.push_back(std::move(draw));
}

void DeferredDraws::drawRows(const QImage& frame, const QRect& rows) const {
    // The same pixels under an image object of this band's own (an image keeps one paint engine, which
    // threads must not share), with a painter of its own over the whole frame, clipped to the rows: a
    // painter over the rows alone would place what it draws from coordinates moved by their top, and round
    // half pixels otherwise. The caller's painter keeps the frame itself.
    QImage pixels(const_cast<uchar*>(frame.constBits()), frame.width(), frame.height(), frame.bytesPerLine(),
                  frame.format());
    std::optional<QPainter> painter;
    QRect clip;
    for (const Draw& d : draws_) {
        const QRect area = d.bounds.intersected(rows);
        if (area.isEmpty()) continue;
        if (d.rows) {
            d.rows(frame, area.top(), area.bottom());
            continue;
        }
        if (!d.paint) {
            blitImageOver(pixels, d.at, d.image, d.source, area, d.opacity256, d.spans.get(), d.palette.get());
            continue;
        }
        if (!painter) painter.emplace(&pixels);
        if (const QRect wanted = d.clip.intersected(rows); wanted != clip || !painter->hasClipping()) {
            // A clip is set in the coordinates of the transform at the time: device pixels here.
            painter->resetTransform();
            painter->setClipRect(wanted);
            clip = wanted;
        }
        painter->setTransform(d.setting.toDevice);
        painter->setOpacity(d.setting.opacity);
        painter->setCompositionMode(d.setting.mode);
        painter->setRenderHints(painter->renderHints(), false);
        painter->setRenderHints(d.setting.hints, true);
        d.paint(*painter);
    }
}

void DeferredDraws::drawOn(const QImage& frame) {
    if (draws_.empty()) return;
    if (pixels_ < kBandedHeldPixels)
        drawRows(frame, frame.rect());
    else
        drawRowBands(frame.height(), [&](int top, int bottom) {
            drawRows(frame, QRect(0, top, frame.width(), bottom - top + 1));
        });
    draws_.clear();
    pixels_ = 0;
}

}  // namespace game2d
