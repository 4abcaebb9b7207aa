#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace game2d {

/// Rotation-scale-translation of one sprite: a source point (x, y), measured from the source
/// rectangle's top-left, lands at (scos x - ssin y + tx, ssin x + scos y + ty).
struct SpriteTransform {
    double scos = 1;
    double ssin = 0;
    double tx = 0;
    double ty = 0;

    /// Scales by `scale` and rotates by `rotation` (radians) about `anchor` (source pixels),
    /// which then lands on `translation`.
    static SpriteTransform make(double scale, double rotation, QPointF anchor, QPointF translation);
    QTransform toQTransform() const { return QTransform(scos, ssin, -ssin, scos, tx, ty); }
};

/// One entry of a batch: a rectangle of the atlas image, where it goes, and its tint.
struct BatchSprite {
    QRectF source;
    SpriteTransform transform;
    /// Multiplies the image: white keeps its colours, alpha fades it.
    QColor tint = Qt::white;
    /// Mirrors the source horizontally before the transform.
    bool flipX = false;

    /// From the source's own pixels (its corner at 0, 0) to the batch's space, the mirror included.
    QTransform placement() const {
        const QTransform t = transform.toQTransform();
        return flipX ? QTransform(-1, 0, 0, 1, source.width(), 0) * t : t;
    }
};

/// Many rectangles of one atlas image, drawn together (one draw call on OpenGL).
class SpriteBatch {
public:
    explicit SpriteBatch(QImage atlas = {});

    void add(const BatchSprite& sprite);
    void add(QRectF source, SpriteTransform transform, QColor tint = Qt::white, bool flipX = false) {
        add(BatchSprite{source, transform, tint, flipX});
    }
    void clear();
    bool isEmpty() const { return sprites_.empty(); }
    std::size_t size() const { return sprites_.size(); }
    const std::vector<BatchSprite>& sprites() const { return sprites_; }
    const QImage& image() const { return image_; }

    /// Identity of this batch and a counter of its changes, so that GPU copies are refreshed only when needed.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    /// How many times the raster backend halves a source of `size` drawn `deviceScale` times as large:
    /// as long as the halved source is magnified no more than about 1.4 times.
    static int reductionFor(QSizeF size, double deviceScale);

    /// The source rectangle of `sprite` reduced `reduction` times (see reductionFor), multiplied by the
    /// tint's colour and by `alpha` (the tint's own alpha and the flip are not applied), for the raster
    /// backend. Kept per image, rectangle, reduction, colour and alpha in one process-wide cache of some
    /// twenty megabytes, shared by every batch, that lets the least recently used go first.
    QImage tintedSource(const BatchSprite& sprite, double alpha = 1.0, int reduction = 0) const;
    /// The rectangle `source` of the atlas halved `reduction` times (smoothly), untinted; kept in the
    /// same cache.
    QImage reducedSource(const QRect& source, int reduction) const;

private:

    QImage image_;
    std::vector<BatchSprite> sprites_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

}  // namespace game2d
