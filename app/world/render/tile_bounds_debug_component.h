#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "game2d/component.h"

namespace game2d {
class Canvas;
}
namespace tiled {
struct TiledMap;
struct Layer;
}  // namespace tiled

namespace game {

/// The column and row range of blocker cells to outline, inclusive.
struct CellRange {
    int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    bool operator==(const CellRange&) const = default;
};

/// Developer overlay: while the game's bounds switch is on, outlines every occupied cell of the
/// map's blocker tile layers inside the view, labelled with its column, row, centre and tile size.
class TileBoundsDebugComponent : public game2d::Component {
public:
    explicit TileBoundsDebugComponent(std::shared_ptr<const tiled::TiledMap> map, int priority = 1073741824);

    /// The visible tile layers inside a "Blockers" group (at any depth), collected once.
    const std::vector<const tiled::Layer*>& blockerLayers();
    /// The cells to consider for a visible rectangle (screen plane) and a world half extent.
    CellRange cellRangeFor(const QRectF& visibleWorldRect, int halfExtentCm) const;
    /// The cells drawn by the last frame (column, row).
    const std::vector<std::pair<int, int>>& lastDrawnCells() const { return lastDrawn_; }

protected:
    void render(game2d::Canvas& canvas) override;

private:
    void drawCell(game2d::Canvas& canvas, int column, int row, std::uint32_t gid, int halfExtentCm);
    QSizeF tileSizeOf(std::uint32_t gid) const;

    std::shared_ptr<const tiled::TiledMap> map_;
    std::optional<std::vector<const tiled::Layer*>> layers_;
    std::vector<std::pair<int, int>> lastDrawn_;
};

/// Outlines one sprite's box, marks its anchor and labels it with its world position and size,
/// on a canvas in the sprite's local pixels.
void renderMapLineBounds(game2d::Canvas& canvas, QPointF relativeAnchor, QColor color, QSizeF size,
                         const QString& label, QPointF worldPosition);

}  // namespace game
