#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace game2d {

class Canvas;

/// A band of a packed frame's rows stored apart on the image: its rectangle there and where it sits in
/// the frame's packed rectangle (from that rectangle's top left).
struct SpriteBand {
    std::int16_t x, y, width, height;
    std::int16_t left, top;
};
/// The bands of the frames of one image, shared by its sprites.
using SpriteBands = std::shared_ptr<const std::vector<SpriteBand>>;

/// A rectangle of an image (the whole image by default). Images are shared, not copied.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(QImage image);
    Sprite(QImage image, QRectF source);
    /// A packed frame whose clear border was cut off: `source` holds the part of a frame of
    /// `frameSize` that sits at `placement` (from the frame's top left).
    Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize);
    /// Such a frame whose rows are stored as `count` bands from `first` of `bands` (the whole of `source`
    /// when none); `source` then gives only the size of the packed rectangle, whose pixels outside the
    /// bands are clear.
    Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize, SpriteBands bands, int first,
           int count);

    const QImage& image() const { return image_; }
    QRectF source() const { return source_; }
    /// The size of the whole frame, trimmed border included.
    QSizeF srcSize() const { return frameSize_; }
    bool isNull() const { return image_.isNull(); }

    /// Where the packed pixels land when the whole frame is stretched over `target`.
    QRectF placedIn(const QRectF& target) const;
    /// Draws the frame stretched over `target` (local coordinates).
    void render(Canvas& canvas, const QRectF& target, double opacity = 1.0) const;
    /// Paints the packed rectangle, unscaled, with its top left at `at`.
    void paintPacked(QPainter& painter, QPointF at) const;
    /// Calls `draw(source, destination)` for each rectangle of the image that makes up the frame stretched
    /// over `target`: the packed rectangle, or each of its bands where it lies in it, at the same scale.
    template <typename Draw>
    void forEachPiece(const QRectF& target, Draw&& draw) const {
        if (image_.isNull()) return;
        const QRectF placed = placedIn(target);
        if (bandCount_ == 0) {
            draw(source_, placed);
            return;
        }
        const double sx = placed.width() / source_.width(), sy = placed.height() / source_.height();
        for (int i = firstBand_; i < firstBand_ + bandCount_; ++i) {
            const SpriteBand& b = (*bands_)[std::size_t(i)];
            draw(QRectF(b.x, b.y, b.width, b.height),
                 QRectF(placed.x() + b.left * sx, placed.y() + b.top * sy, b.width * sx, b.height * sy));
        }
    }

private:
    QImage image_;
    QRectF source_;
    QPointF placement_;
    QSizeF frameSize_;
    SpriteBands bands_;
    std::int32_t firstBand_ = 0;
    std::int32_t bandCount_ = 0;
};

}  // namespace game2d
