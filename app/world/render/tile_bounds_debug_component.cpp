/*
 * Draws debugging outlines over the map. While the parent world has its debug flag on, the
 * component finds which grid cells the camera can see, walks the blocker layers over that range,
 * and outlines each occupied cell with a label of its indices, centre and tile size. The layer
 * list is gathered on first use and kept. A separate function frames one map object with its
 * anchor and a caption, and both measure their text with the same helper before drawing it.
 */
#include "world/render/tile_bounds_debug_component.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "game_data/world_metrics.h"
#include "tiled/tiled_map.h"
#include "world/iso_hunt_world.h"
#include "world/render/iso_projection.h"

namespace game {

namespace {
constexpr int kCellCm = 32;
const QString kBlockerGroup = QStringLiteral("Blockers");

// Walks the layer tree depth first. Once a group bears the blocker name, everything nested below
// it counts as inside, however deep. The pointers refer into the map's own layers, so the map must
// outlive the list.
void collectBlockers(const std::vector<tiled::Layer>& layers, bool inside, std::vector<const tiled::Layer*>& out) {
    for (const tiled::Layer& layer : layers) {
        if (layer.kind == tiled::Layer::Kind::Group)
            collectBlockers(layer.layers, inside || layer.name == kBlockerGroup, out);
        else if (layer.kind == tiled::Layer::Kind::Tile && inside && layer.visible)
            out.push_back(&layer);
    }
}

// World coordinates have their origin at the map's centre, so the half extent shifts them to start
// at 0. Flooring matters left of the edge: with a half extent of 1600, -1610 gives cell -1, where
// plain truncation would give 0.
int cellOf(double cm, int halfExtentCm) { return static_cast<int>(std::floor((cm + halfExtentCm) / kCellCm)); }

QFont boldFont(double pixelSize) {
    QFont font;
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(QFont::Bold);
    return font;
}

// Lays out lines with a line height as a multiple of the font size; returns the text's size.
QSizeF drawLines(QPainter& painter, const QStringList& lines, QPointF topLeft, double lineHeight, bool draw) {
    // The painter's font must have been set in pixels, as boldFont does; Qt reports a pixel size
    // of -1 for a font set in points, which would turn the line step negative.
    const QFontMetricsF metrics(painter.font());
    double width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const double step = painter.font().pixelSize() * lineHeight;
    // drawText takes the baseline, so the text is centred within its line's height: a step of 10
    // with ascent 8 and descent 2 puts the baseline 8 below the line's top.
    if (draw)
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(topLeft.x(), topLeft.y() + i * step + (step + metrics.ascent() - metrics.descent()) / 2),
                             lines[i]);
    return QSizeF(width, step * lines.size());
}
}  // namespace

TileBoundsDebugComponent::TileBoundsDebugComponent(std::shared_ptr<const tiled::TiledMap> map, int priority)
    : map_(std::move(map)) {
    setPriority(priority);
}

const std::vector<const tiled::Layer*>& TileBoundsDebugComponent::blockerLayers() {
    // Gathered once, so a layer whose visibility changes later stays in or out of the list.
    if (!layers_) {
        layers_.emplace();
        collectBlockers(map_->layers, false, *layers_);
    }
    return *layers_;
}

CellRange TileBoundsDebugComponent::cellRangeFor(const QRectF& v, int halfExtentCm) const {
    // A rectangle on screen is slanted in the world, so the extremes may lie at any corner and all
    // four have to be converted.
    const QPointF corners[4] = {screenToWorld(v.topLeft()), screenToWorld(v.topRight()),
                                screenToWorld(v.bottomLeft()), screenToWorld(v.bottomRight())};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& c : corners) {
        minX = std::min(minX, c.x());
        maxX = std::max(maxX, c.x());
        minY = std::min(minY, c.y());
        maxY = std::max(maxY, c.y());
    }
    CellRange r;
    // One spare cell on each side covers cells cut by the view's edge, and clamping keeps the
    // indices inside the map. In a map 100 wide, columns 97 to 105 become 96 to 99. A view wholly
    // outside the map yields its edge cells, not an empty range.
    r.firstColumn = std::clamp(cellOf(minX, halfExtentCm) - 1, 0, map_->width - 1);
    r.lastColumn = std::clamp(cellOf(maxX, halfExtentCm) + 1, 0, map_->width - 1);
    r.firstRow = std::clamp(cellOf(minY, halfExtentCm) - 1, 0, map_->height - 1);
    r.lastRow = std::clamp(cellOf(maxY, halfExtentCm) + 1, 0, map_->height - 1);
    return r;
}

void TileBoundsDebugComponent::render(game2d::Canvas& canvas) {
    // Cleared before the early returns, so that the list is empty whenever nothing is drawn.
    lastDrawn_.clear();
    // Works only as a direct child of the world component; under another parent it draws nothing.
    const auto* world = dynamic_cast<const IsoHuntWorld*>(parent());
    if (!world || !world->debugBounds()) return;
    if (blockerLayers().empty()) return;
    game2d::Game* game = findGame();
    if (!game) return;
    const int half = core::WorldMetrics::instance().worldHalfExtentCm();
    const CellRange range = cellRangeFor(game->camera().visibleWorldRect(), half);
    for (const tiled::Layer* layer : blockerLayers()) {
        if (layer->data.empty()) continue;
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
                // A gid of 0 means an empty cell in the Tiled format.
                const std::uint32_t gid = layer->gidAt(column, row);
                if (gid != 0) drawCell(canvas, column, row, gid, half);
            }
    }
}

// Prefers the size of the tile's own image, then the tileset's tile size, then the map's. Width
// and height fall back separately, so a tileset lacking one of them still supplies the other.
QSizeF TileBoundsDebugComponent::tileSizeOf(std::uint32_t gid) const {
    const std::uint32_t id = tiled::gid::tileId(gid);
    const tiled::Tileset* tileset = map_->tilesetFor(id);
    double w = 0, h = 0;
    if (tileset) {
        const tiled::Tile* tile = tileset->tile(static_cast<int>(id) - tileset->firstGid);
        if (tile && tile->image && tile->image->size.width() > 0 && tile->image->size.height() > 0)
            return QSizeF(tile->image->size);
        w = tileset->tileSize.width();
        h = tileset->tileSize.height();
    }
    if (w <= 0) w = map_->tileSize.width();
    if (h <= 0) h = map_->tileSize.height();
    return QSizeF(w, h);
}

void TileBoundsDebugComponent::drawCell(game2d::Canvas& canvas, int column, int row, std::uint32_t gid,
                                        int halfExtentCm) {
    lastDrawn_.emplace_back(column, row);
    // The inverse of cellOf: with a half extent of 1600, column 50 spans 0 to 32 cm and its centre
    // is at 16.
    const double x0 = column * kCellCm - halfExtentCm, y0 = row * kCellCm - halfExtentCm;
    QPainterPath path;
    // Each corner is projected by itself, since a square cell in the world is not an upright
    // square on screen. They follow the cell's edge in order, or the outline would cross itself.
    path.moveTo(worldToScreen({x0, y0}));
    path.lineTo(worldToScreen({x0 + kCellCm, y0}));
    path.lineTo(worldToScreen({x0 + kCellCm, y0 + kCellCm}));
    path.lineTo(worldToScreen({x0, y0 + kCellCm}));
    path.closeSubpath();
    QPainter& p = canvas.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(0xFFFF6633), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    const QSizeF tile = tileSizeOf(gid);
    const QString label = QStringLiteral("c%1,r%2\n(%3, %4)\n%5×%6 px")
                              .arg(column)
                              .arg(row)
                              .arg(x0 + kCellCm / 2.0)
                              .arg(y0 + kCellCm / 2.0)
                              .arg(tile.width())
                              .arg(tile.height());
    p.setFont(boldFont(8));
    const QStringList lines = label.split(QLatin1Char('\n'));
    // This first pass only measures: the size is needed to centre the label and to paint its
    // backing, which must go down before the text.
    const QSizeF textSize = drawLines(p, lines, {}, 1.15, false);
    const QPointF centre = worldToScreen({x0 + kCellCm / 2.0, y0 + kCellCm / 2.0});
    const QPointF topLeft = centre - QPointF(textSize.width() / 2, textSize.height() / 2);
    p.fillRect(QRectF(topLeft - QPointF(1, 1), textSize + QSizeF(2, 2)), QColor::fromRgba(0xAA000000));
    p.setPen(QColor::fromRgba(0xFFFFB066));
    drawLines(p, lines, topLeft, 1.15, true);
    p.restore();
}

// Draws in the object's local coordinates, with its top left corner at the origin; worldPosition
// is used for the caption alone.
void renderMapLineBounds(game2d::Canvas& canvas, QPointF relativeAnchor, QColor color, QSizeF size,
                         const QString& label, QPointF worldPosition) {
    QPainter& p = canvas.painter();
    p.save();
    QColor faded = color;
    faded.setAlphaF(color.alphaF() * 0.9);
    p.setPen(QPen(faded, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(0, 0), size));
    // The relative anchor is a fraction of the size: (0.5, 1) on a 100 x 40 box puts the cross at
    // (50, 40).
    const QPointF anchor(size.width() * relativeAnchor.x(), size.height() * relativeAnchor.y());
    p.setPen(QPen(color, 1));
    p.drawLine(anchor - QPointF(6, 0), anchor + QPointF(6, 0));
    p.drawLine(anchor - QPointF(0, 6), anchor + QPointF(0, 6));

    const QStringList lines = {label + QStringLiteral(" @(%1, %2)")
                                           .arg(std::lround(worldPosition.x()))
                                           .arg(std::lround(worldPosition.y())),
                               QStringLiteral("%1×%2 px").arg(std::lround(size.width())).arg(std::lround(size.height()))};
    p.setFont(boldFont(10));
    const QSizeF textSize = drawLines(p, lines, {}, 1.2, false);
    // Places the caption above the box with a gap of 2. Two lines of 10 px at 1.2 are 24 high, so
    // the text starts at -26.
    const QPointF topLeft(0, -2 - textSize.height());
    p.fillRect(QRectF(topLeft - QPointF(1, 1), textSize + QSizeF(2, 2)), QColor::fromRgba(0x99000000));
    p.setPen(color);
    drawLines(p, lines, topLeft, 1.2, true);
    p.restore();
}

}  // namespace game
