#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace assetgen {

class Output;

/// Flat ground tiles, 64 x 32, in "terrain.tsx".
enum class Terrain : int {
    GrassA,
    GrassB,
    GrassC,
    Lawn,
    LawnDark,
    Meadow,
    FlowerBed,
    Plaza,
    PavedWarm,
    PavedCool,
    Asphalt,
    RoadLine,
    Sidewalk,
    Dirt,
    Sand,
    Embankment,
    BridgeDeck,
    SubwayFloor,
    SubwayFloorB,
    PlatformEdge,
    Count
};

/// Tiles of the "Blockers" layers, 64 x 64 (a ground diamond at the bottom, some rising above it),
/// in "blockers.tsx". Every cell that holds one is not walkable.
enum class Blocker : int {
    Water,
    WaterDeep,
    Foundation,
    Hedge,
    StoneWall,
    Rock,
    Track,
    Pillar,
    Planter,
    Count
};

/// Image-collection tiles of "decor.tsx": each has its own image under "decor/".
enum class Decor : int {
    TreeRound,
    TreePine,
    TreeBlossom,
    TreePalm,
    Lamp,
    Bench,
    Umbrella,
    TicketGate,
    StationSign,
    Building4Brick,
    Building4Glass,
    Building4Concrete,
    Building4Shop,
    Building6Brick,
    Building6Glass,
    Building6Concrete,
    Building6Shop,
    Building8Brick,
    Building8Glass,
    Building8Concrete,
    Building8Shop,
    Count
};

/// Tiled's flag for a horizontally flipped tile in a global tile id.
inline constexpr std::uint32_t kFlipHorizontal = 0x80000000U;

inline constexpr int kTerrainFirstGid = 1;
inline constexpr int kBlockersFirstGid = kTerrainFirstGid + static_cast<int>(Terrain::Count);
inline constexpr int kDecorFirstGid = kBlockersFirstGid + static_cast<int>(Blocker::Count);

inline std::uint32_t gidOf(Terrain t) {
    return static_cast<std::uint32_t>(kTerrainFirstGid + static_cast<int>(t));
}
inline std::uint32_t gidOf(Blocker b) {
    return static_cast<std::uint32_t>(kBlockersFirstGid + static_cast<int>(b));
}
inline std::uint32_t gidOf(Decor d) {
    return static_cast<std::uint32_t>(kDecorFirstGid + static_cast<int>(d));
}

/// The image of a decor tile, drawn so that its bottom centre stands on the object's ground point.
struct DecorImage {
    QString source;  // relative to the tileset, e.g. "decor/tree_round.png"
    QImage image;
};

DecorImage decorImage(Decor kind);
/// A square building of `size` cells per side for a building decor kind.
int buildingSize(Decor kind);
Decor buildingKind(int size, int style);

/// Writes "terrain.tsx", "blockers.tsx", "decor.tsx" and their images under assets/render/map/.
void writeTilesets(Output& out);

}  // namespace assetgen
