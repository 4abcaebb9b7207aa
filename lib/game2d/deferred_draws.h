#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <functional>
#include <memory>
#include <vector>

#include "game2d/image_blit.h"

namespace game2d {

/// What a held-back painting sets the painter to.
struct PainterSetting {
    QTransform toDevice;
    double opacity = 1.0;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints hints;
};

/// Drawing on an opaque raster frame held back and done later all together: in bands of rows side by
/// side where it covers many pixels, else on the calling thread. Every pixel gets the draws in the order
/// they came, each as the painter (or blitImageOver) draws it, so the frame is the one drawing each at once
/// gives. What is held keeps its images alive.
class DeferredDraws {
public:
    /// An unscaled image blended at the device pixel `at`, inside the device rectangle `clip` (see
    /// blitImageOver; `palette` for an 8-bit palette image).
    void addBlit(const QImage& image, const QRect& source, QPoint at, const QRect& clip, int opacity256,
                 std::shared_ptr<const RowSpans> spans, std::shared_ptr<const PaletteColours> palette = nullptr);
    /// `paint` run with a painter set to `setting` and clipped to the device rectangle `clip`; it touches
    /// no pixel outside the device rectangle `bounds`.
    void addPainting(const PainterSetting& setting, const QRect& clip, const QRect& bounds,
                     std::function<void(QPainter&)> paint);
    /// `drawRows(pixels, top, bottom)` drawing `pixels` (cost) inside the device rectangle `bounds` over
    /// the rows top..bottom only, on the pixels of the image it is given, with painters of its own.
    void addRows(const QRect& bounds, qint64 pixels, std::function<void(const QImage&, int top, int bottom)> drawRows);
    bool isEmpty() const { return draws_.empty(); }
    /// Draws what is held on the pixels of `frame` (which nothing else draws on meanwhile) and forgets it.
    void drawOn(const QImage& frame);

private:
    struct Draw {
        QRect bounds;  // device pixels it may touch
        // A blit, where `spans` or `image` is set.
        QImage image;
        QRect source;
        QPoint at;
        int opacity256 = 256;
        std::shared_ptr<const RowSpans> spans;
        std::shared_ptr<const PaletteColours> palette;
        // Else rows drawn by a function of their own.
        std::function<void(const QImage&, int, int)> rows;
        // Else a painting.
        PainterSetting setting;
        std::function<void(QPainter&)> paint;
        QRect clip;
    };
    void drawRows(const QImage& frame, const QRect& rows) const;

    std::vector<Draw> draws_;
    qint64 pixels_ = 0;
};

}  // namespace game2d
