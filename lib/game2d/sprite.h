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

    const QImage& image() const { return image_; }
    QRectF source() const { return source_; }
    QSizeF srcSize() const { return source_.size(); }
    bool isNull() const { return image_.isNull(); }

    /// Draws the sprite stretched over `target` (local coordinates).
    void render(Canvas& canvas, const QRectF& target, double opacity = 1.0) const;

private:
    QImage image_;
    QRectF source_;
};

}  // namespace game2d
