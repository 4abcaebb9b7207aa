#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace game2d {

class Canvas;

/// A rectangle of an image (the whole image by default). Images are shared, not copied.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(QImage image);
    Sprite(QImage image, QRectF source);
    /// A packed frame whose clear border was cut off: `source` holds the part of a frame of
    /// `frameSize` that sits at `placement` (from the frame's top left).
    Sprite(QImage image, QRectF source, QPointF placement, QSizeF frameSize);

    const QImage& image() const { return image_; }
    QRectF source() const { return source_; }
    /// The size of the whole frame, trimmed border included.
    QSizeF srcSize() const { return frameSize_; }
    bool isNull() const { return image_.isNull(); }

    /// Where the packed pixels land when the whole frame is stretched over `target`.
    QRectF placedIn(const QRectF& target) const;
    /// Draws the frame stretched over `target` (local coordinates).
    void render(Canvas& canvas, const QRectF& target, double opacity = 1.0) const;

private:
    QImage image_;
    QRectF source_;
    QPointF placement_;
    QSizeF frameSize_;
};

}  // namespace game2d
