// The generated maps against the compiled-in walkability: every point of interest reachable on the
// main map, one walkable region, and the grid agreeing with the maps' "Blockers" layers cell by cell.
#include <gtest/gtest.h>

#include <QFile>
#include <ostream>
#include <pugixml.hpp>
#include <set>

#include "world/pathfinding/astar.h"
#include "world/pathfinding/pathfinder.h"
#include "world/pathfinding/poi.h"
#include "world/pathfinding/walkable_grid.h"

namespace nav {
namespace {

// The macro is joined to the literal after it by the compiler, so it has to expand to a plain
// string literal.
const QString kMapDir = QStringLiteral(VIRNAK_ASSET_DIR "/assets/render/map/");

// Cells holding a tile in any tile layer inside a "Blockers" group, from the map file itself.
std::vector<bool> blockerCells(const QString& file, int n) {
    QFile text(kMapDir + file);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a vector. If the file does not open, the bytes stay empty and the parse and layer checks
    // below fail too.
    EXPECT_TRUE(text.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray bytes = text.readAll();
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    std::vector<bool> blocked(static_cast<std::size_t>(n) * n, false);
    int layers = 0;
    // The double slashes match a "Blockers" group at any depth and layers nested in subgroups of
    // it. Their tiles are merged: one non-zero entry in any layer blocks the cell.
    for (const pugi::xpath_node& node : doc.select_nodes("/map//group[@name='Blockers']//layer")) {
        ++layers;
        std::size_t i = 0;
        for (const char* p = node.node().child("data").child_value(); *p != '\0';) {
            char* end = nullptr;
            const unsigned long gid = std::strtoul(p, &end, 10);
            // strtoul skips white space but stops at a comma, where nothing is converted and the
            // pointer moves on by one. "0,17,\n5" thus yields three entries and blocks cells 1 and
            // 2.
            if (end == p) {
                ++p;
                continue;
            }
            // Entry 0 means no tile. The size check keeps an overlong layer from writing past the
            // vector, while i goes on counting so that the comparison after the loop reports the
            // surplus.
            if (gid != 0 && i < blocked.size()) blocked[i] = true;
            ++i;
            p = end;
        }
        EXPECT_EQ(i, blocked.size());
    }
    // With no matching layer the result would be all false, which looks like a map without walls.
    EXPECT_GT(layers, 0);
    return blocked;
}

struct MapCase {
    const char* mapId;
    const char* file;
    int n;
};

// GoogleTest finds this through the namespace of MapCase and prints the map id in failure messages
// instead of the struct's raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.mapId;
}

class GeneratedMap : public ::testing::TestWithParam<MapCase> {};

TEST_P(GeneratedMap, gridAgreesWithTheBlockersAtEveryCell) {
    const auto grid = WalkableGrid::_loadFor(QLatin1String(GetParam().mapId));
    ASSERT_EQ(grid->n(), GetParam().n);
    const std::vector<bool> blocked = blockerCells(QLatin1String(GetParam().file), grid->n());
    int disagreements = 0;
    for (int y = 0; y < grid->n(); ++y) {
        for (int x = 0; x < grid->n(); ++x) {
            // Walkable must be the opposite of blocked, so equal values are the mismatch. Counting
            // them gives one message instead of up to 360,000 on the 600-cell map.
            if (grid->isWalkableCell(x, y) == blocked[static_cast<std::size_t>(x + y * grid->n())])
                ++disagreements;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST_P(GeneratedMap, walkableCellsFormOneRegion) {
    const auto grid = WalkableGrid::_loadFor(QLatin1String(GetParam().mapId));
    int walkable = 0;
    std::set<int> labels;
    for (int y = 0; y < grid->n(); ++y) {
        for (int x = 0; x < grid->n(); ++x) {
            if (!grid->isWalkableCell(x, y)) continue;
            ++walkable;
            labels.insert(grid->componentOf(x, y));
        }
    }
    // On the 600-cell map this asks for more than 180,000 walkable cells, so a nearly empty grid
    // cannot pass as one region.
    EXPECT_GT(walkable, grid->n() * grid->n() / 2);
    // A walled-off pocket would add a second label to the set.
    EXPECT_EQ(labels, std::set<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Maps, GeneratedMap,
                         ::testing::Values(MapCase{"virnak_2km", "virnak_map.tmx", 600},
                                           MapCase{"gangnam_subway", "gangnam_subway_map.tmx", 100},
                                           MapCase{"gangbuk_subway", "gangbuk_subway_map.tmx", 100},
                                           MapCase{"busan", "busan.tmx", 200}),
                         [](const auto& info) { return std::string(info.param.mapId); });

TEST(GeneratedMainMap, everyPointOfInterestCentreIsWalkable) {
    const auto grid = WalkableGrid::_loadFor(QStringLiteral("virnak_2km"));
    for (const Poi& poi : kPois()) {
        const auto [x, y] = grid->cmToCell(static_cast<int>(poi.x), static_cast<int>(poi.y));
        EXPECT_TRUE(grid->isWalkableCell(x, y)) << poi.id.toStdString();
        // Label 0 is the region that the one-region test expects, so places sharing it can be
        // joined by a route.
        EXPECT_EQ(grid->componentOf(x, y), 0) << poi.id.toStdString();
    }
}

// Routes between far-apart places cost far more than 2^31 / 360,000 ≈ 5,965: with 32-bit heap keys
// their ordering would wrap and the search would wander or fail.
TEST(GeneratedMainMap, longRoutesBetweenPointsOfInterestAreFound) {
    const auto grid = WalkableGrid::_loadFor(QStringLiteral("virnak_2km"));
    const std::vector<std::pair<const char*, const char*>> routes = {
        {"dongdaemun_proposal_wall", "kwanak_lucky"},
        {"kwanak_lucky", "dongdaemun_proposal_wall"},
        {"gangbuk_ray_station", "gangnam_apgujeong"},
        {"kwanak_mountain", "dongdaemun_octopus_alley"},
        {"safe", "kwanak_k_art_hall"},
    };
    for (const auto& [from, to] : routes) {
        // Both lookups are dereferenced unchecked, so each id in the table above must name a known
        // place.
        const Poi a = *poiById(QLatin1String(from));
        const Poi b = *poiById(QLatin1String(to));
        const auto waypoints = Pathfinder::findWaypointsCm(*grid, QPointF(a.x, a.y), QPointF(b.x, b.y));
        ASSERT_FALSE(waypoints.empty()) << from << " -> " << to;
        const auto [gx, gy] = grid->cmToCell(static_cast<int>(b.x), static_cast<int>(b.y));
        // A route ends at the centre of the goal's cell, not at the exact point asked for.
        EXPECT_EQ(waypoints.back(), grid->cellCenterCm(gx, gy)) << from << " -> " << to;
    }
}

}  // namespace
}  // namespace nav
