/*
 * Answers lookups on a loaded map: from a global tile id to its flips and its tileset, and from a
 * local id to the image and the pixel rectangle that show the tile. Flag bits are masked off
 * before a tileset is chosen, whereas the tileset's own methods expect a local id without flags.
 */
#include "tiled/tiled_map.h"

namespace tiled {

TileFlip flipOf(std::uint32_t g) {
    const bool h = g & gid::kFlipHorizontal, v = g & gid::kFlipVertical, d = g & gid::kFlipDiagonal;
    // The transpose comes first, then the horizontal and the vertical flip; each of the eight
    // results is one mirror-then-rotate pair.
    static constexpr TileFlip table[8] = {
        {0, false},  // none
        {2, true},   // v
        {0, true},   // h
        {2, false},  // h v
        {3, true},   // d
        {3, false},  // d v
        {1, false},  // d h
        {1, true},   // d h v
    };
    // The bits form the index d h v: the diagonal flag alone gives 4, a mirror and three clockwise
    // quarter turns, which equals a transpose.
    return table[(d ? 4 : 0) | (h ? 2 : 0) | (v ? 1 : 0)];
}

QString orientationName(Orientation o) {
    switch (o) {
    case Orientation::Orthogonal: return QStringLiteral("orthogonal");
    case Orientation::Isometric: return QStringLiteral("isometric");
    case Orientation::Staggered: return QStringLiteral("staggered");
    case Orientation::Hexagonal: return QStringLiteral("hexagonal");
    case Orientation::Unknown: break;
    }
    return QStringLiteral("(null)");
}

const Tile* Tileset::tile(int localId) const {
    for (const Tile& t : tiles)
        if (t.id == localId) return &t;
    return nullptr;
}

bool Tileset::hasTile(int localId) const {
    if (localId < 0) return false;
    // With a shared image and no positive tileCount there is no upper bound to check, so every
    // non-negative id passes.
    if (image) return tileCount <= 0 || localId < tileCount;
    return tile(localId) != nullptr;
}

const TiledImage* Tileset::imageFor(int localId) const {
    if (const Tile* t = tile(localId); t && t->image) return &*t->image;
    return image ? &*image : nullptr;
}

QRect Tileset::sourceRect(int localId) const {
    if (const Tile* t = tile(localId); t && t->image) {
        if (t->imageRect) return *t->imageRect;
        return QRect(QPoint(0, 0), t->image->size.isValid() ? t->image->size : tileSize);
    }
    const int w = tileSize.width(), h = tileSize.height();
    int cols = columns;
    // The last column has no gap after it, so one spacing is added back: width 136, margin 1,
    // spacing 2 and tiles of 32 give 136 / 34 = 4 columns, and id 5 then starts at (35, 35).
    if (cols <= 0 && image && w + spacing > 0) cols = (image->size.width() - 2 * margin + spacing) / (w + spacing);
    if (cols <= 0) cols = 1;
    return QRect(margin + (localId % cols) * (w + spacing), margin + (localId / cols) * (h + spacing), w, h);
}

int TiledMap::tilesetIndexFor(std::uint32_t g) const {
    const std::uint32_t id = gid::tileId(g);
    if (id == 0) return -1;
    int best = -1;
    // The tilesets may stand in any order; with first ids 1 and 101, id 150 picks the one starting
    // at 101.
    for (int i = 0; i < int(tilesets.size()); ++i)
        if (std::uint32_t(tilesets[i].firstGid) <= id && (best < 0 || tilesets[i].firstGid > tilesets[best].firstGid))
            best = i;
    return best;
}

const Tileset* TiledMap::tilesetFor(std::uint32_t g) const {
    const int i = tilesetIndexFor(g);
    return i < 0 ? nullptr : &tilesets[i];
}

}  // namespace tiled
