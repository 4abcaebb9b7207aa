#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

#include "game2d/position_component.h"
#include "game2d/sprite_batch.h"
#include "game2d/still_layer.h"

namespace tiled {
struct TiledMap;
struct TileAtlas;
struct Layer;
}  // namespace tiled

namespace game {

/// A range of map columns and rows, inclusive; empty when an end lies before its start.
struct TileRange {
    int firstColumn = 1;
    int lastColumn = 0;
    int firstRow = 1;
    int lastRow = 0;
    bool isEmpty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    bool operator==(const TileRange&) const = default;
};

/// Draws the visible tile layers of an isometric Tiled map from one packed atlas as one batch that
/// holds only the tiles near the camera's view; the batch is rebuilt only when that range changes.
/// On the raster backend the drawn tiles are kept as pixels and copied back while the view stays put.
class CulledTiledComponent : public game2d::PositionComponent {
public:
    CulledTiledComponent(std::shared_ptr<const tiled::TileAtlas> atlas, QSizeF destTileSize,
                         std::shared_ptr<const tiled::TiledMap> map, QPointF position);
    ~CulledTiledComponent() override;

    const tiled::TiledMap& map() const { return *map_; }
    /// The packed atlas the tiles are drawn from (may hold no image).
    const std::shared_ptr<const tiled::TileAtlas>& atlas() const { return atlas_; }
    /// The range the batch holds now (empty before the first draw).
    TileRange batchRange() const { return batchRange_; }
    bool batchBuilt() const { return batchBuilt_; }
    /// How often the batch was rebuilt, and how many tiles it holds.
    int rebuildCount() const { return rebuildCount_; }
    std::size_t batchSize() const { return batch_ ? batch_->size() : 0; }

    /// The tile range for a visible rectangle (world space) with the margins around it.
    TileRange rangeFor(const QRectF& visibleWorldRect) const;
    /// Brings the batch in line with a visible rectangle; returns whether it was rebuilt.
    bool prepareBatch(const QRectF& visibleWorldRect);

protected:
    QCoro::Task<> onLoad() override;
    void render(game2d::Canvas& canvas) override;

private:
    struct Window {
        double left, right, top, bottom;
    };
    Window windowFor(const QRectF& visibleWorldRect) const;
    void rebuild(const TileRange& range, const Window& window);
    void computeGeometry();

    std::shared_ptr<const tiled::TileAtlas> atlas_;
    QSizeF destTileSize_;
    std::shared_ptr<const tiled::TiledMap> map_;
    std::unique_ptr<game2d::SpriteBatch> batch_;
    // The tiles lie under everything else and move only with the camera: kept as pixels between frames.
    game2d::StillLayer still_;
    std::vector<const tiled::Layer*> tileLayers_;
    double halfDestX_ = 0, halfDestY_ = 0, isoXShift_ = 0, halfMapTileX_ = 0, halfMapTileY_ = 0, scale_ = 1;
    TileRange batchRange_;
    bool batchBuilt_ = false;
    int rebuildCount_ = 0;
};

/// The visible tile layers of a map in drawing order: invisible layers skipped, visible groups entered.
std::vector<const tiled::Layer*> collectTileLayers(const tiled::TiledMap& map);

}  // namespace game
