#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <functional>
#include <optional>

#include "game2d/canvas.h"
#include "game2d/draw_record.h"

namespace game2d {

/// An opaque raster frame kept from one step to the next and drawn again only where it changes. Each update
/// first records what `draw` would draw (see DrawRecorder) and compares that with what the frame was drawn
/// from: where no operation changed the pixels are already right, so only the parts around the changes are
/// drawn again (see Canvas::limitTo), and nothing at all when nothing changed. The colour wash that ends
/// the frame is left pending, as drawRasterLeavingWash leaves it, for whoever copies the frame out.
class KeptFrame {
public:
    /// Brings the frame up to date at `size` device pixels and pixel ratio `dpr`; returns the device pixels
    /// that changed. A new size, a pixel ratio other than one or a forgotten frame draws the whole frame.
    QRegion update(QSize size, double dpr, const std::function<void(Canvas&)>& draw);
    const QImage& image() const { return frame_; }
    /// The wash the frame's pixels lack (see drawRasterLeavingWash).
    const std::optional<Canvas::FinalWash>& wash() const { return wash_; }
    /// Puts the pending wash into the frame's pixels; the next update draws the whole frame.
    void takeWashIntoPixels();
    /// The parts drawn in one update are at most this many rectangles, which clip every drawing.
    static constexpr int kMostParts = 16;
    /// Parts are joined where that draws no more than this many pixels more than drawing them apart.
    static constexpr qint64 kJoinedArea = 32 * 32;

private:
    QRegion drawWhole(const std::function<void(Canvas&)>& draw);
    /// Draws the frame again inside `parts`, in one walk of the tree; false where the frame's pending wash
    /// came out otherwise, so that the frame must be drawn whole.
    bool drawParts(const std::vector<QRect>& parts, const std::function<void(Canvas&)>& draw);

    QImage frame_;
    std::optional<Canvas::FinalWash> wash_;
    /// What the frame's pixels were drawn from; none when they are not that.
    std::optional<DrawRecord> drawn_;
};

}  // namespace game2d
