#include "features/game/map/map_layers.h"

#include <QPainter>

#include "features/game/map/minimap_background.h"
#include "game_data/world_metrics.h"

namespace game_map {

namespace {

QImage transparentImage(QSize size, qreal dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

bool MapLayers::matches(const Key& key) const {
    return key_ && key_->size == key.size && key_->dpr == key.dpr && key_->transform == key.transform &&
           key_->look.sameGroundAndZones(key.look) && key_->groundRecord == key.groundRecord &&
           key_->halfExtent == key.halfExtent;
}

void MapLayers::render(const Key& key) {
    ground_ = transparentImage(key.size, key.dpr);
    zones_ = transparentImage(key.size, key.dpr);
    {
        QPainter p(&ground_);
        p.setTransform(key.transform);
        key.look.paintGround(p, key.size);
    }
    {
        QPainter p(&zones_);
        p.setTransform(key.transform);
        key.look.paintZones(p, key.size);
    }
    key_ = key;
    // Only the look is kept: the markers are drawn from the painter of each refresh.
    key_->look.playerCm.reset();
    key_->look.pathCm.clear();
    ++renders_;
}

void MapLayers::paint(QPainter& p, const MinimapPainter& painter, QSize size, qreal dpr,
                      const QTransform& transform) {
    if (size.isEmpty()) return;
    // Brings the ground picture up to the active map before its record count is compared.
    MinimapBackground::pictureForActiveGrid();
    Key key{size, dpr, transform, painter, MinimapBackground::recordCount(),
            core::WorldMetrics::instance().worldHalfExtentCm()};
    if (!matches(key)) render(key);
    const QTransform base = p.worldTransform();
    const QTransform view = transform * base;
    p.save();
    p.drawImage(QPointF(0, 0), ground_);
    p.setWorldTransform(view);
    painter.paintPathLayer(p, size);
    p.setWorldTransform(base);
    p.drawImage(QPointF(0, 0), zones_);
    p.setWorldTransform(view);
    painter.paintPlayerLayer(p, size);
    p.restore();
}

}  // namespace game_map
