/*
 * Draws the part of an isometric tile map that lies near the camera. Each render turns the visible
 * rectangle into a range of columns and rows, refills the sprite batch if that range differs from
 * the last one, and draws the batch through the still layer. The geometry values are derived from
 * the map and the wanted tile size, and both the range and the tile placement rest on them, so the
 * two must use the same projection.
 */
#include "world/render/culled_tiled_component.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game2d/canvas.h"
#include "game2d/game.h"
#include "tiled/tile_atlas_packer.h"
#include "tiled/tiled_map.h"

namespace game {

namespace {
// Margins around the view: tall tile images reach far above their cell.
constexpr double kSideMargin = 256;
constexpr double kTopMargin = 1280;
constexpr double kBottomMargin = 384;

// Walks depth first, so a group's layers take the group's place in the drawing order, and a hidden
// group drops everything inside it. The pointers lead into the map's own vectors and are valid
// only while those stay unchanged.
void collectInto(const std::vector<tiled::Layer>& layers, std::vector<const tiled::Layer*>& out) {
    for (const tiled::Layer& layer : layers) {
        if (!layer.visible) continue;
        if (layer.kind == tiled::Layer::Kind::Tile) out.push_back(&layer);
        else if (layer.kind == tiled::Layer::Kind::Group) collectInto(layer.layers, out);
    }
}
}  // namespace

std::vector<const tiled::Layer*> collectTileLayers(const tiled::TiledMap& map) {
    std::vector<const tiled::Layer*> out;
    collectInto(map.layers, out);
    return out;
}

CulledTiledComponent::CulledTiledComponent(std::shared_ptr<const tiled::TileAtlas> atlas, QSizeF destTileSize,
                                           std::shared_ptr<const tiled::TiledMap> map, QPointF position)
    : atlas_(std::move(atlas)), destTileSize_(destTileSize), map_(std::move(map)) {
    setPosition(position);
    setPriority(-1073741824);
    // Without an atlas image no batch exists, and prepareBatch and render then return at once.
    if (atlas_ && !atlas_->image.isNull()) batch_ = std::make_unique<game2d::SpriteBatch>(atlas_->image);
    computeGeometry();
}

CulledTiledComponent::~CulledTiledComponent() = default;

void CulledTiledComponent::computeGeometry() {
    tileLayers_ = collectTileLayers(*map_);
    halfDestX_ = destTileSize_.width() / 2;
    halfDestY_ = destTileSize_.height() / 2;
    // Moves the map right so that its leftmost cell has a positive x: with 10 rows and a half
    // width of 32 the shift is 320, and column 0, row 9 lands at 32.
    isoXShift_ = map_->height * halfDestX_;
    halfMapTileX_ = map_->tileSize.width() / 2.0;
    halfMapTileY_ = map_->tileSize.height() / 2.0;
    // Drawing a map tile 128 wide at 64 gives 0.5. A map tile width of 0 falls back to 1 instead
    // of dividing by it.
    scale_ = map_->tileSize.width() > 0 ? destTileSize_.width() / map_->tileSize.width() : 1.0;
}

QCoro::Task<> CulledTiledComponent::onLoad() {
    computeGeometry();
    co_return;
}

CulledTiledComponent::Window CulledTiledComponent::windowFor(const QRectF& v) const {
    // Subtracting the position brings the world rectangle into the component's own space, where
    // the tiles are placed.
    const QPointF p = position();
    return {v.left() - p.x() - kSideMargin, v.right() - p.x() + kSideMargin, v.top() - p.y() - kTopMargin,
            v.bottom() - p.y() + kBottomMargin};
}

TileRange CulledTiledComponent::rangeFor(const QRectF& visibleWorldRect) const {
    const Window w = windowFor(visibleWorldRect);
    if (halfDestX_ <= 0 || halfDestY_ <= 0) return {};
    // Inverts the placement in rebuild: d is column minus row and s is column plus row, so column
    // = (d + s) / 2 and row = (s - d) / 2. With d from -2 to 4 and s from 6 to 10 this gives
    // columns 2 to 7 and rows 1 to 6.
    const double d1 = (w.left - isoXShift_) / halfDestX_, d2 = (w.right - isoXShift_) / halfDestX_;
    const double s1 = (w.top - halfDestY_) / halfDestY_, s2 = (w.bottom - halfDestY_) / halfDestY_;
    const double dmin = std::min(d1, d2), dmax = std::max(d1, d2);
    const double smin = std::min(s1, s2), smax = std::max(s1, s2);
    TileRange r;
    // Clamping to the map makes a window wholly past one of its ends yield a last index before the
    // first, which isEmpty reports.
    r.firstColumn = std::max(0, static_cast<int>(std::floor((dmin + smin) / 2)));
    r.lastColumn = std::min(map_->width - 1, static_cast<int>(std::ceil((dmax + smax) / 2)));
    r.firstRow = std::max(0, static_cast<int>(std::floor((smin - dmax) / 2)));
    r.lastRow = std::min(map_->height - 1, static_cast<int>(std::ceil((smax - dmin) / 2)));
    return r;
}

bool CulledTiledComponent::prepareBatch(const QRectF& visibleWorldRect) {
    if (!batch_) return false;
    const TileRange range = rangeFor(visibleWorldRect);
    if (range.isEmpty()) {
        batch_->clear();
        // The kept range no longer describes the cleared batch, so a return to that same range
        // must build again.
        batchBuilt_ = false;
        return false;
    }
    if (batchBuilt_ && range == batchRange_) return false;
    rebuild(range, windowFor(visibleWorldRect));
    return true;
}

void CulledTiledComponent::rebuild(const TileRange& range, const Window& w) {
    batch_->clear();
    for (const tiled::Layer* layer : tileLayers_) {
        if (layer->data.empty()) continue;
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                const std::uint32_t gid = layer->gidAt(c, r);
                // The gid also carries flip flags, which are stripped for the lookup and read
                // again further down. An id of 0 marks an empty cell.
                const std::uint32_t id = tiled::gid::tileId(gid);
                if (id == 0) continue;
                const double u = isoXShift_ + halfDestX_ * (c - r);
                const double v = halfDestY_ * (r + c) + halfDestY_;
                // A box of columns and rows is a diamond on screen, so its corners can lie well
                // outside the window; those tiles are dropped here.
                if (u < w.left || u > w.right || v < w.top || v > w.bottom) continue;
                const tiled::Tileset* tileset = map_->tilesetFor(id);
                if (!tileset) continue;
                const int localId = static_cast<int>(id) - tileset->firstGid;
                if (!tileset->hasTile(localId)) continue;
                const tiled::TiledImage* image = tileset->imageFor(localId);
                if (!image) continue;
                // The tileset's source rectangle is relative to its own image; the offset moves it
                // to where that image sits in the atlas. A tile whose image has no offset is left
                // out.
                const auto offset = atlas_->offsetOf(image->source);
                if (!offset) continue;
                const QRectF source = QRectF(tileset->sourceRect(localId)).translated(*offset);
                const tiled::TileFlip flip = tiled::flipOf(gid);
                // The anchor lies half a map tile in from the image's right and bottom edges. A
                // 128 by 256 image on 128 by 64 tiles is anchored at (64, 224), so its extra
                // height rises above the cell.
                const QPointF anchor(source.width() - halfMapTileX_, source.height() - halfMapTileY_);
                const QPointF at(u + tileset->tileOffset.x(), v + tileset->tileOffset.y());
                batch_->add(source,
                            game2d::SpriteTransform::make(scale_, flip.quarterTurns * std::numbers::pi / 2, anchor, at),
                            Qt::white, flip.mirror);
            }
        }
    }
    batchRange_ = range;
    batchBuilt_ = true;
    ++rebuildCount_;
}

void CulledTiledComponent::render(game2d::Canvas& canvas) {
    if (!batch_) return;
    game2d::Game* game = findGame();
    if (!game) return;
    // Has to run before the draw, because the rebuild count it may raise is the key handed to the
    // still layer.
    prepareBatch(game->camera().visibleWorldRect());
    // A rebuilt batch holds other tiles: the kept pixels are stale then.
    still_.draw(canvas, std::uint64_t(rebuildCount_), [this](game2d::Canvas& c) {
        if (!batch_->isEmpty()) c.drawBatch(*batch_);
    });
}

}  // namespace game
