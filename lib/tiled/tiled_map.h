#pragma once

#include <QHash>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "tiled/tile_grid.h"

namespace tiled {

/// The flag bits in the top of a global tile id, and the id without them.
namespace gid {
constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
constexpr std::uint32_t kFlipVertical = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kRotatedHex = 0x10000000u;
constexpr std::uint32_t kFlagMask = 0xF0000000u;
inline std::uint32_t tileId(std::uint32_t gid) { return gid & ~kFlagMask; }
}  // namespace gid

/// What the three flip bits of a tile id amount to: a horizontal mirror applied first, then a
/// clockwise rotation by quarter turns (screen y pointing down).
struct TileFlip {
    int quarterTurns = 0;
    bool mirror = false;
    bool operator==(const TileFlip&) const = default;
};
TileFlip flipOf(std::uint32_t gid);

enum class Orientation { Unknown, Orthogonal, Isometric, Staggered, Hexagonal };
/// "orthogonal", "isometric", "staggered", "hexagonal", or "(null)" for none.
QString orientationName(Orientation o);

using Properties = QHash<QString, QString>;

struct TiledImage {
    QString source;
    QSize size;
};

struct Tile {
    int id = 0;
    /// Image-collection tiles carry their own image (and optionally a sub-rectangle of it).
    std::optional<TiledImage> image;
    std::optional<QRect> imageRect;
    QString type;
    Properties properties;
};

struct Tileset {
    int firstGid = 1;
    QString name;
    /// The external file it came from ("" when embedded).
    QString source;
    QSize tileSize;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;
    int columns = 0;
    QPoint tileOffset;
    std::optional<TiledImage> image;
    std::vector<Tile> tiles;
    Properties properties;

    /// The tile entry with this local id, if the tileset lists one.
    const Tile* tile(int localId) const;
    /// Whether the local id exists in this tileset (an image cell or a listed tile).
    bool hasTile(int localId) const;
    /// The image that holds the tile: its own image, else the tileset's.
    const TiledImage* imageFor(int localId) const;
    /// The tile's rectangle inside that image.
    QRect sourceRect(int localId) const;
};

struct MapObject {
    int id = 0;
    QString name;
    QString type;
    QPointF position;
    QSizeF size;
    double rotation = 0;
    std::uint32_t gid = 0;
    bool visible = true;
    Properties properties;
};

struct Layer {
    enum class Kind { Tile, Object, Image, Group };
    Kind kind = Kind::Tile;
    int id = 0;
    QString name;
    bool visible = true;
    double opacity = 1;
    QPointF offset;
    QSize size;
    /// Tile layers: width x height global ids (flags kept), row by row.
    TileGrid data;
    std::vector<MapObject> objects;
    std::optional<TiledImage> image;
    std::vector<Layer> layers;
    Properties properties;

    std::uint32_t gidAt(int column, int row) const {
        return data[std::size_t(row) * std::size_t(size.width()) + std::size_t(column)];
    }
};

struct TiledMap {
    Orientation orientation = Orientation::Unknown;
    QString renderOrder;
    int width = 0;
    int height = 0;
    QSize tileSize;
    std::vector<Tileset> tilesets;
    std::vector<Layer> layers;
    Properties properties;

    /// The tileset that holds a global id (flags ignored): the one with the largest first id not above it.
    const Tileset* tilesetFor(std::uint32_t gid) const;
    int tilesetIndexFor(std::uint32_t gid) const;
};

}  // namespace tiled
