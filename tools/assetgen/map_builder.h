#pragma once

#include "map_model.h"
#include "rng.h"

namespace assetgen {

/// Helps lay out one map: a ground layer, a road layer, the two blocker layers and decor objects.
class MapBuilder {
public:
    MapBuilder(QString mapId, QString fileName, int n);

    int n() const { return n_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < n_ && y < n_; }
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(x + y * n_); }

    void setGround(int x, int y, Terrain t, bool flip = false);
    void setRoad(int x, int y, Terrain t, bool flip = false);
    void clearRoad(int x, int y);
    void setWater(int x, int y, Blocker b);
    void setWall(int x, int y, Blocker b);
    void clearBlockers(int x, int y);
    bool blocked(int x, int y) const;
    Terrain groundAt(int x, int y) const;

    /// Marks cells that must stay open ground (no building, tree or rock).
    void reserve(int x0, int y0, int x1, int y1);
    bool reserved(int x, int y) const { return reserved_[at(x, y)]; }
    bool areaFree(int x0, int y0, int x1, int y1) const;

    /// A square building with its foundation under it; its image's bottom centre is the footprint's
    /// lowest corner.
    void placeBuilding(int x0, int y0, int size, int style);
    /// A tree standing on one blocked planter cell.
    void placeTree(int x, int y, Decor kind, bool flip);
    /// A prop that does not block (lamp, bench, sign).
    void placeProp(int x, int y, Decor kind, bool flip = false);

    /// Fills every walkable cell outside the component of (keepX, keepY) with hedge, so that all walkable
    /// cells form one region.
    void closePockets(int keepX, int keepY);
    MapData finish();

private:
    void addObject(const QString& layer, Decor kind, double x, double y, bool flip);

    QString mapId_;
    QString fileName_;
    int n_;
    std::vector<std::uint32_t> ground_, roads_, water_, walls_;
    std::vector<bool> reserved_;
    std::vector<ObjectLayer> objects_{
        {QStringLiteral("buildings"), {}}, {QStringLiteral("trees"), {}}, {QStringLiteral("props"), {}}};
    int nextObjectId_ = 1;
};

MapData buildMainMap();
MapData buildSubwayMap(const QString& mapId, const QString& fileName, Terrain floor, std::uint64_t seed);
MapData buildBusanMap();

}  // namespace assetgen
