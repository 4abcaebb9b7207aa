#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>
#include <optional>

#include "features/game/map/minimap_painter.h"

class QPainter;

namespace game_map {

/// The parts of the painted map that stay put while the player walks, drawn once per view size, view
/// transform and look into two images: the ground, under the path, and the zones with their points
/// and names, over it. A refresh draws the ground image, the path, the zones image and the player's
/// dot, which costs two image blits instead of the whole map.
class MapLayers {
public:
    /// Paints `painter`'s map as seen through `transform` on a device of `size` logical pixels at
    /// `dpr` device pixels each; `p` is untransformed.
    void paint(QPainter& p, const MinimapPainter& painter, QSize size, qreal dpr, const QTransform& transform);
    /// How many times the ground and zone images have been drawn.
    int renderCount() const { return renders_; }

private:
    struct Key {
        QSize size;
        qreal dpr = 1;
        QTransform transform;
        MinimapPainter look;  // its ground and zones; the path and the player are not compared
        int groundRecord = 0;
        int halfExtent = 0;
    };
    bool matches(const Key& key) const;
    void render(const Key& key);

    std::optional<Key> key_;
    QImage ground_;
    QImage zones_;
    int renders_ = 0;
};

}  // namespace game_map
