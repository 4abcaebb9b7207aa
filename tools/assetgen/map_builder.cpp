/*
 * Keeps a map as flat, row-by-row arrays of tile ids, where 0 means no tile, and turns them into
 * finished MapData. Layout code draws ground, roads, blockers and objects through the setters,
 * asks areaFree() before placing obstacles, then closes unreachable pockets and calls finish()
 * last. Water and walls are the two blocking layers; ground, roads and props do not affect
 * walkability. closePockets() applies the same open-cell rule as MapData::walkable(), so both
 * agree on which cells can be entered.
 */
#include "map_builder.h"

#include <stdexcept>

namespace assetgen {

// Starts with n * n open cells and closes a cell once a blocker layer holds a non-zero id there.
// No blocker layer may have more than n * n entries, because the same index is used for both
// arrays.
std::vector<bool> MapData::walkable() const {
    std::vector<bool> open(static_cast<std::size_t>(n) * n, true);
    for (const TileLayer& layer : blockers) {
        for (std::size_t i = 0; i < layer.data.size(); ++i) {
            if (layer.data[i] != 0) open[i] = false;
        }
    }
    return open;
}

// Flood-fills from the first unlabelled open cell in row order, so labels count up from 0; a grid
// without open cells yields just -1. The explicit stack avoids deep recursion on large maps.
std::vector<int> labelComponents(const std::vector<bool>& walkable, int n) {
    static constexpr int kSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                         {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const auto open = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < n && y < n && walkable[static_cast<std::size_t>(x + y * n)];
    };
    std::vector<int> labels(walkable.size(), -1);
    std::vector<int> stack;
    int next = 0;
    for (int start = 0; start < n * n; ++start) {
        if (labels[static_cast<std::size_t>(start)] != -1 || !walkable[static_cast<std::size_t>(start)])
            continue;
        labels[static_cast<std::size_t>(start)] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            const int x = index % n;
            const int y = index / n;
            for (const auto& step : kSteps) {
                const int nx = x + step[0];
                const int ny = y + step[1];
                if (!open(nx, ny)) continue;
                // A diagonal step from (4, 4) to (5, 5) needs (5, 4) and (4, 5) open too, so
                // regions that meet just at a corner stay separate.
                if (step[0] != 0 && step[1] != 0 && !(open(nx, y) && open(x, ny))) continue;
                int& label = labels[static_cast<std::size_t>(nx + ny * n)];
                if (label != -1) continue;
                // Labelling before the push puts a cell on the stack at most once.
                label = next;
                stack.push_back(nx + ny * n);
            }
        }
        ++next;
    }
    return labels;
}

MapBuilder::MapBuilder(QString mapId, QString fileName, int n)
    : mapId_(std::move(mapId)),
      fileName_(std::move(fileName)),
      n_(n),
      ground_(static_cast<std::size_t>(n) * n, gidOf(Terrain::GrassA)),
      roads_(static_cast<std::size_t>(n) * n, 0),
      water_(static_cast<std::size_t>(n) * n, 0),
      walls_(static_cast<std::size_t>(n) * n, 0),
      reserved_(static_cast<std::size_t>(n) * n, false) {}

// Cells outside the map are ignored, as in the other setters, so layouts may draw past the edge.
void MapBuilder::setGround(int x, int y, Terrain t, bool flip) {
    if (inside(x, y)) ground_[at(x, y)] = gidOf(t) | (flip ? kFlipHorizontal : 0U);
}
void MapBuilder::setRoad(int x, int y, Terrain t, bool flip) {
    if (inside(x, y)) roads_[at(x, y)] = gidOf(t) | (flip ? kFlipHorizontal : 0U);
}
void MapBuilder::clearRoad(int x, int y) {
    if (inside(x, y)) roads_[at(x, y)] = 0;
}
void MapBuilder::setWater(int x, int y, Blocker b) {
    if (inside(x, y)) water_[at(x, y)] = gidOf(b);
}
void MapBuilder::setWall(int x, int y, Blocker b) {
    if (inside(x, y)) walls_[at(x, y)] = gidOf(b);
}
void MapBuilder::clearBlockers(int x, int y) {
    if (!inside(x, y)) return;
    water_[at(x, y)] = 0;
    walls_[at(x, y)] = 0;
}
bool MapBuilder::blocked(int x, int y) const {
    return !inside(x, y) || water_[at(x, y)] != 0 || walls_[at(x, y)] != 0;
}
// The flip flag must go before the subtraction, or a mirrored tile would give a wrong enum value.
// There is no bounds check: the cell must be inside the map.
Terrain MapBuilder::groundAt(int x, int y) const {
    return static_cast<Terrain>((ground_[at(x, y)] & ~kFlipHorizontal) -
                                static_cast<std::uint32_t>(kTerrainFirstGid));
}

void MapBuilder::reserve(int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y <= std::min(n_ - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(n_ - 1, x1); ++x) reserved_[at(x, y)] = true;
    }
}

// Both corners are inclusive. A rectangle reaching past the edge is not free, and inside() is
// tested first because the array lookups need a valid index.
bool MapBuilder::areaFree(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!inside(x, y) || reserved_[at(x, y)] || blocked(x, y) || roads_[at(x, y)] != 0) return false;
        }
    }
    return true;
}

void MapBuilder::addObject(const QString& layer, Decor kind, double x, double y, bool flip) {
    // One id counter serves the three object layers, so ids are unique within the map. A layer
    // name that matches none adds nothing.
    const DecorImage decor = decorImage(kind);
    for (ObjectLayer& objects : objects_) {
        if (objects.name != layer) continue;
        objects.objects.push_back({nextObjectId_++, gidOf(kind) | (flip ? kFlipHorizontal : 0U), x, y,
                                   decor.image.width(), decor.image.height()});
    }
}

void MapBuilder::placeBuilding(int x0, int y0, int size, int style) {
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) setWall(x, y, Blocker::Foundation);
    }
    // A building of size 4 at (10, 10) blocks cells 10 to 13 on both axes and is anchored at (448,
    // 448), the far corner of its last cell.
    addObject(QStringLiteral("buildings"), buildingKind(size, style), (x0 + size) * 32.0, (y0 + size) * 32.0,
              false);
}

void MapBuilder::placeTree(int x, int y, Decor kind, bool flip) {
    setWall(x, y, Blocker::Planter);
    addObject(QStringLiteral("trees"), kind, x * 32.0 + 16, y * 32.0 + 16, flip);
}

void MapBuilder::placeProp(int x, int y, Decor kind, bool flip) {
    addObject(QStringLiteral("props"), kind, x * 32.0 + 16, y * 32.0 + 16, flip);
}

// Call this after the last blocker is placed, since a later one could cut off new pockets. The
// kept cell must be inside the map and open; a blocked one has label -1 and throws.
void MapBuilder::closePockets(int keepX, int keepY) {
    std::vector<bool> open(ground_.size());
    for (std::size_t i = 0; i < open.size(); ++i) open[i] = water_[i] == 0 && walls_[i] == 0;
    const std::vector<int> labels = labelComponents(open, n_);
    const int keep = labels[at(keepX, keepY)];
    if (keep < 0) throw std::runtime_error("map " + mapId_.toStdString() + ": the kept cell is not walkable");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] >= 0 && labels[i] != keep) walls_[i] = gidOf(Blocker::Hedge);
    }
}

// Moves the layers out of the builder, which must not be used afterwards.
MapData MapBuilder::finish() {
    MapData map;
    map.mapId = mapId_;
    map.fileName = fileName_;
    map.n = n_;
    map.ground = {{QStringLiteral("ground"), std::move(ground_)},
                  {QStringLiteral("roads"), std::move(roads_)}};
    map.blockers = {{QStringLiteral("water"), std::move(water_)},
                    {QStringLiteral("walls"), std::move(walls_)}};
    map.decor = std::move(objects_);
    return map;
}

std::vector<MapData> buildMaps() {
    std::vector<MapData> maps;
    maps.push_back(buildMainMap());
    maps.push_back(buildSubwayMap(QStringLiteral("gangnam_subway"), QStringLiteral("gangnam_subway_map.tmx"),
                                  Terrain::SubwayFloor, 2));
    maps.push_back(buildSubwayMap(QStringLiteral("gangbuk_subway"), QStringLiteral("gangbuk_subway_map.tmx"),
                                  Terrain::SubwayFloorB, 4));
    maps.push_back(buildBusanMap());
    return maps;
}

}  // namespace assetgen
