// Layouts of the maps: a city of roads, parks and buildings with a river for the main map, two subway
// stations and a seaside town. Every layout is drawn from a fixed seed, so each run is identical.
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "map_builder.h"
#include "world/pathfinding/poi_tables.h"

namespace assetgen {
namespace {

constexpr int kRoadPeriod = 40;

// Matches 18 to 21, 58 to 61 and so on. A negative index has a remainder of zero or less, so it
// falls in no band.
bool roadBand(int i) {
    const int m = i % kRoadPeriod;
    return m >= 18 && m <= 21;
}
bool laneBand(int i) {
    const int m = i % kRoadPeriod;
    return m == 19 || m == 20;
}
// The single cells on either side of a road band, for example 17 and 22.
bool sidewalkBand(int i) {
    const int m = i % kRoadPeriod;
    return m == 17 || m == 22;
}

// Clears the road first so that no road tile lies under the hedge. With width 3 on a 600-cell map,
// cells 0 to 2 and 597 to 599 are closed on both axes.
void hedgeBorder(MapBuilder& b, int width) {
    for (int y = 0; y < b.n(); ++y) {
        for (int x = 0; x < b.n(); ++x) {
            if (x < width || y < width || x >= b.n() - width || y >= b.n() - width) {
                b.clearRoad(x, y);
                b.setWall(x, y, Blocker::Hedge);
            }
        }
    }
}

void grassGround(MapBuilder& b) {
    for (int y = 0; y < b.n(); ++y) {
        for (int x = 0; x < b.n(); ++x) {
            // Dividing by 3 gives a 3 x 3 patch of cells the same hash and so the same grass. Of
            // the ten remainders, six choose GrassA, three GrassB and one GrassC.
            const std::uint32_t h = cellHash(x / 3, y / 3, 5) % 10;
            b.setGround(x, y, h < 6 ? Terrain::GrassA : (h < 9 ? Terrain::GrassB : Terrain::GrassC));
        }
    }
}

// Roads every 40 cells in both directions, four cells wide with two marked lanes, and sidewalks.
void roadGrid(MapBuilder& b, const std::function<bool(int, int)>& allowed) {
    for (int y = 0; y < b.n(); ++y) {
        for (int x = 0; x < b.n(); ++x) {
            if (!allowed(x, y)) continue;
            const bool alongY = roadBand(x);
            const bool alongX = roadBand(y);
            // Crossings are tested first and stay unmarked. Sidewalks come last, so a sidewalk
            // never cuts across a road; the flip turns the tile for roads running along y.
            if (alongX && alongY) {
                b.setRoad(x, y, Terrain::Asphalt);
            } else if (alongX) {
                b.setRoad(x, y, laneBand(y) ? Terrain::RoadLine : Terrain::Asphalt);
            } else if (alongY) {
                b.setRoad(x, y, laneBand(x) ? Terrain::RoadLine : Terrain::Asphalt, true);
            } else if (sidewalkBand(x) || sidewalkBand(y)) {
                b.setRoad(x, y, Terrain::Sidewalk);
            }
        }
    }
}

// Up to four buildings per city block, one per quarter, each with open ground around it.
void fillBlocks(MapBuilder& b, Rng& rng, const std::vector<bool>& noBuildings, double chance) {
    static constexpr int kSizes[] = {4, 6, 6, 8};
    // Starting at -17 makes the next block begin at 23, just past the sidewalk at 22. That block
    // covers 23 to 56, two quarters of 17 cells; quarters off the map are rejected by areaFree().
    for (int by = -17; by < b.n(); by += kRoadPeriod) {
        for (int bx = -17; bx < b.n(); bx += kRoadPeriod) {
            for (int q = 0; q < 4; ++q) {
                const int qx = bx + (q % 2) * 17;
                const int qy = by + (q / 2) * 17;
                if (!rng.chance(chance)) continue;
                const int size = kSizes[rng.range(0, 3)];
                // The bounds keep the building and its one-cell ring inside the quarter: size 8
                // starts at offset 7 at most, covers up to 14 and has its ring at 15. Neighbouring
                // quarters therefore cannot collide.
                const int x0 = qx + rng.range(2, std::max(2, 15 - size));
                const int y0 = qy + rng.range(2, std::max(2, 15 - size));
                const int style = rng.range(0, 3);
                // Size, position and style are drawn before this test, so a rejected site uses as
                // many random numbers as an accepted one. Passing it also proves the ring is
                // inside the map, which the noBuildings lookup below relies on.
                if (!b.areaFree(x0 - 1, y0 - 1, x0 + size, y0 + size)) continue;
                bool open = true;
                for (int y = y0 - 1; y <= y0 + size && open; ++y) {
                    for (int x = x0 - 1; x <= x0 + size && open; ++x) open = !noBuildings[b.at(x, y)];
                }
                if (open) b.placeBuilding(x0, y0, size, style);
            }
        }
    }
}

// A tree on open ground, never touching another obstacle, so trees never wall anything in.
bool tryTree(MapBuilder& b, int x, int y, Decor kind, Rng& rng) {
    // Requires the whole 3 x 3 square to be free, which also keeps trees off roads, reserved cells
    // and the map edge. The random flip is drawn just for a tree that is placed.
    if (!b.areaFree(x - 1, y - 1, x + 1, y + 1)) return false;
    b.placeTree(x, y, kind, rng.chance(0.5));
    return true;
}

// Shifts a centred coordinate so that the map starts at 0, then divides by the 32 cm cell size.
// With a half extent of 9600, -9600 gives cell 0 and 0 gives cell 300, while 9600 gives 600, one
// past the last cell of the main map.
int cellOf(int cm, int halfExtent) {
    return (cm + halfExtent) / 32;
}

// The first match wins, so the order of the tests matters: an id containing both "mountain" and
// "azalea" gets LawnDark. Ids that match nothing are paved, warm or cool by whether their length
// is even or odd.
Terrain zoneGround(const QString& id) {
    if (id.contains(QLatin1String("flower"))) return Terrain::FlowerBed;
    if (id.contains(QLatin1String("pine")) || id.contains(QLatin1String("mountain")))
        return Terrain::LawnDark;
    if (id.contains(QLatin1String("azalea")) || id == QLatin1String("banpo")) return Terrain::Meadow;
    if (id == QLatin1String("practice")) return Terrain::Dirt;
    if (id.contains(QLatin1String("cherry")) || id.contains(QLatin1String("park")) ||
        id.contains(QLatin1String("boramae")) || id.contains(QLatin1String("trail"))) {
        return Terrain::Lawn;
    }
    return (id.size() % 2 == 0) ? Terrain::PavedWarm : Terrain::PavedCool;
}

// Blossom is tested before pine, unlike in zoneGround(), so an id with both "azalea" and
// "mountain" gets blossom trees on dark lawn.
Decor zoneTree(const QString& id) {
    if (id.contains(QLatin1String("cherry")) || id.contains(QLatin1String("azalea")))
        return Decor::TreeBlossom;
    if (id.contains(QLatin1String("pine")) || id.contains(QLatin1String("mountain"))) return Decor::TreePine;
    return Decor::TreeRound;
}

bool pavedZone(Terrain t) {
    return t == Terrain::PavedWarm || t == Terrain::PavedCool;
}

}  // namespace

// The steps build on each other: roads, river, zones, plazas and border come first because
// buildings, rocks and trees are placed through areaFree(), which sees what was drawn before.
// Changing the order or number of random draws changes what follows.
MapData buildMainMap() {
    constexpr int kN = 600;
    constexpr int kHalf = 9600;
    constexpr int kRiverTop = 290, kRiverBottom = 305, kRiverEnd = 200;
    MapBuilder b(QStringLiteral("virnak_2km"), QStringLiteral("virnak_map.tmx"), kN);
    Rng rng(seedOf("virnak_map"));
    std::vector<bool> park(static_cast<std::size_t>(kN) * kN, false);

    grassGround(b);
    roadGrid(b, [](int, int) { return true; });

    // The river with its embankments; every avenue crosses it on a bridge.
    for (int y = kRiverTop - 2; y <= kRiverBottom + 2; ++y) {
        for (int x = 3; x <= kRiverEnd + 2; ++x) {
            const bool water = y >= kRiverTop && y <= kRiverBottom && x <= kRiverEnd;
            // Footbridges halfway between the avenues keep every detour to a crossing short.
            const bool footbridge = x % kRoadPeriod == 38 || x % kRoadPeriod == 39;
            // Skipping these columns leaves them without water, so they stay walkable. The avenue
            // at 18 to 21 keeps its road on the banks, and columns 38 and 39 lie midway to the
            // next avenue at 58.
            if (roadBand(x) || footbridge) {
                if (water) b.setRoad(x, y, Terrain::BridgeDeck, true);
                continue;
            }
            // Needed because the road along rows 298 to 301 and its sidewalks would otherwise run
            // lengthwise through the river.
            b.clearRoad(x, y);
            if (!water) {
                b.setGround(x, y, Terrain::Embankment);
                continue;
            }
            // Rows 294 to 301 are deep, leaving four shallow rows along each bank.
            const bool deep = y >= kRiverTop + 4 && y <= kRiverBottom - 4;
            b.setWater(x, y, deep ? Blocker::WaterDeep : Blocker::Water);
        }
    }

    // Hunting sub-zones: their own ground, no buildings, trees and rocks by kind.
    for (const nav::SubZoneGen& zone : nav::kSubZoneRows) {
        const QString id = QLatin1String(zone.id);
        const Terrain ground = zoneGround(id);
        const int x0 = cellOf(zone.minX, kHalf), x1 = cellOf(zone.maxX, kHalf);
        const int y0 = cellOf(zone.minY, kHalf), y1 = cellOf(zone.maxY, kHalf);
        for (int y = y0 - 2; y <= y1 + 2; ++y) {
            for (int x = x0 - 2; x <= x1 + 2; ++x) {
                if (!b.inside(x, y)) continue;
                park[b.at(x, y)] = true;
                // The park mark reaches two cells beyond the zone to hold buildings back, but the
                // new ground stops at the zone's edge and spares river cells. Roads are a separate
                // layer and stay.
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && !b.blocked(x, y)) b.setGround(x, y, ground);
            }
        }
        // Keeps a 7 x 7 square around the zone's point free of buildings, rocks and trees; the
        // check at the end depends on that point being walkable.
        b.reserve(cellOf(zone.x, kHalf) - 3, cellOf(zone.y, kHalf) - 3, cellOf(zone.x, kHalf) + 3,
                  cellOf(zone.y, kHalf) + 3);
    }
    // The safe zone: paved plazas without roads, lamps at their corners.
    for (const nav::BoxGen& box : nav::kSafeZoneRows) {
        const int x0 = cellOf(box.minX, kHalf), x1 = cellOf(box.maxX, kHalf);
        const int y0 = cellOf(box.minY, kHalf), y1 = cellOf(box.maxY, kHalf);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                b.clearRoad(x, y);
                b.setGround(x, y, Terrain::Plaza);
            }
        }
        // With its roads cleared, the plaza would count as free for buildings and trees, so it is
        // reserved with a two-cell margin.
        b.reserve(x0 - 2, y0 - 2, x1 + 2, y1 + 2);
        b.placeProp(x0, y0, Decor::Lamp);
        b.placeProp(x1, y1, Decor::Lamp);
        b.placeProp((x0 + x1) / 2, y1, Decor::Bench);
    }
    b.reserve(cellOf(nav::kSafePoiX, kHalf) - 3, cellOf(nav::kSafePoiY, kHalf) - 3,
              cellOf(nav::kSafePoiX, kHalf) + 3, cellOf(nav::kSafePoiY, kHalf) + 3);
    // Drawn before the buildings and trees so that areaFree() keeps them clear of the hedge.
    hedgeBorder(b, 3);

    fillBlocks(b, rng, park, 0.3);

    // Rock outcrops on the mountain.
    for (const nav::SubZoneGen& zone : nav::kSubZoneRows) {
        if (QLatin1String(zone.id) != QLatin1String("kwanak_mountain")) continue;
        for (int i = 0; i < 40; ++i) {
            const int cx = rng.range(cellOf(zone.minX, kHalf) + 3, cellOf(zone.maxX, kHalf) - 3);
            const int cy = rng.range(cellOf(zone.minY, kHalf) + 3, cellOf(zone.maxY, kHalf) - 3);
            const int r = rng.range(1, 2);
            if (!b.areaFree(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1)) continue;
            for (int y = cy - r; y <= cy + r; ++y) {
                for (int x = cx - r; x <= cx + r; ++x) {
                    // The extra 1 rounds the shape: radius 1 fills the full 3 x 3 square, while
                    // radius 2 fills 5 x 5 without its four corners, whose squared distance is 8
                    // against a limit of 5.
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 1)
                        b.setWall(x, y, Blocker::Rock);
                }
            }
        }
    }
    // Trees: dense in parks, sparse elsewhere; street lamps along the sidewalks.
    for (const nav::SubZoneGen& zone : nav::kSubZoneRows) {
        const QString id = QLatin1String(zone.id);
        const int x0 = cellOf(zone.minX, kHalf), x1 = cellOf(zone.maxX, kHalf);
        const int y0 = cellOf(zone.minY, kHalf), y1 = cellOf(zone.maxY, kHalf);
        const int area = (x1 - x0 + 1) * (y1 - y0 + 1);
        // This is a number of attempts, not of trees, since tryTree() may refuse. A zone of 50 x
        // 50 cells gets 22 attempts, or 10 if it is paved.
        const int count = area / (pavedZone(zoneGround(id)) ? 240 : 110);
        for (int i = 0; i < count; ++i) tryTree(b, rng.range(x0, x1), rng.range(y0, y1), zoneTree(id), rng);
    }
    for (int i = 0; i < 900; ++i) {
        const int x = rng.range(4, kN - 5);
        const int y = rng.range(4, kN - 5);
        if (!park[b.at(x, y)] && b.groundAt(x, y) != Terrain::Embankment)
            tryTree(b, x, y, Decor::TreeRound, rng);
    }
    for (int y = 4; y < kN - 4; y += 20) {
        for (int x = 4; x < kN - 4; ++x) {
            if (x % kRoadPeriod == 17 && !b.blocked(x, y) && !b.reserved(x, y))
                b.placeProp(x, y, Decor::Lamp);
        }
    }

    // Runs once the last blocker is in place, and throws if the safe point itself is blocked.
    b.closePockets(cellOf(nav::kSafePoiX, kHalf), cellOf(nav::kSafePoiY, kHalf));
    for (const nav::SubZoneGen& zone : nav::kSubZoneRows) {
        // Cut-off pockets are hedge by now, so a point that is still open is also reachable from
        // the safe point. A point outside the map counts as blocked and fails too.
        if (b.blocked(cellOf(zone.x, kHalf), cellOf(zone.y, kHalf))) {
            throw std::runtime_error(std::string("point of interest not walkable: ") + zone.id);
        }
    }
    return b.finish();
}

// Both stations share one layout: tracks along rows 10 to 17 and 82 to 89, with the platforms
// between them. The seed decides just which benches in row 21 are mirrored.
MapData buildSubwayMap(const QString& mapId, const QString& fileName, Terrain floor, std::uint64_t seed) {
    constexpr int kN = 100;
    MapBuilder b(mapId, fileName, kN);
    Rng rng(seed);
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) b.setGround(x, y, floor);
    }
    b.reserve(45, 45, 55, 55);
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) {
            const bool track = (y >= 10 && y <= 17) || (y >= 82 && y <= 89);
            if (y == 18 || y == 81) b.setGround(x, y, Terrain::PlatformEdge);
            // Tested before the track so that the outer walls also close the track's ends.
            if (x < 3 || x >= kN - 3 || y < 10 || y > 89) {
                b.setWall(x, y, Blocker::StoneWall);
            } else if (track) {
                b.setWall(x, y, Blocker::Track);
            }
        }
    }
    // Pillars of 2 x 2 cells start at x = 12, 28, 44, 60 and 76 in two rows, leaving 14 open cells
    // between neighbours.
    for (int x = 12; x < kN - 10; x += 16) {
        for (const int y : {30, 68}) {
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) b.setWall(x + dx, y + dy, Blocker::Pillar);
            }
        }
    }
    for (int x = 8; x < kN - 8; x += 12) {
        b.placeProp(x, 21, Decor::Bench, rng.chance(0.5));
        b.placeProp(x + 3, 78, Decor::Bench, true);
    }
    for (int x = 40; x <= 56; x += 4) b.placeProp(x, 40, Decor::TicketGate);
    b.placeProp(20, 24, Decor::StationSign);
    b.placeProp(80, 75, Decor::StationSign, true);
    b.closePockets(kN / 2, kN / 2);
    return b.finish();
}

// The coast runs diagonally, so x + y decides what a cell is: town below 252, beach from 252 to
// 288, shallow water up to 300 and deep water beyond.
MapData buildBusanMap() {
    constexpr int kN = 200;
    MapBuilder b(QStringLiteral("busan"), QStringLiteral("busan.tmx"), kN);
    Rng rng(seedOf("busan"));
    std::vector<bool> noBuildings(static_cast<std::size_t>(kN) * kN, false);
    grassGround(b);
    roadGrid(b, [](int x, int y) { return x + y < 252; });
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) {
            const int d = x + y;
            if (d >= 252) noBuildings[b.at(x, y)] = true;
            if (d >= 252 && d <= 288) {
                b.clearRoad(x, y);
                b.setGround(x, y, Terrain::Sand);
            } else if (d > 288) {
                b.clearRoad(x, y);
                b.setGround(x, y, Terrain::Sand);
                b.setWater(x, y, d > 300 ? Blocker::WaterDeep : Blocker::Water);
            }
        }
    }
    b.reserve(95, 95, 105, 105);
    hedgeBorder(b, 3);
    fillBlocks(b, rng, noBuildings, 0.75);
    for (int i = 0; i < 160; ++i) {
        const int x = rng.range(4, kN - 5);
        const int y = rng.range(4, kN - 5);
        const int d = x + y;
        // The limits leave room for a tree's 3 x 3 square: a palm at 284 reaches 286, still sand,
        // and a round tree at 249 reaches 251, still town. Sums outside both ranges get nothing.
        if (d >= 256 && d <= 284) {
            if (rng.chance(0.4)) {
                if (b.areaFree(x, y, x, y)) b.placeProp(x, y, Decor::Umbrella);
            } else {
                tryTree(b, x, y, Decor::TreePalm, rng);
            }
        } else if (d < 250) {
            tryTree(b, x, y, Decor::TreeRound, rng);
        }
    }
    b.closePockets(kN / 2, kN / 2);
    return b.finish();
}

}  // namespace assetgen
