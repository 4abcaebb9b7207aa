/*
 * Keeps a fixed table of map geometries and a single active map id shared by all callers, which
 * starts as the main map.
 */
#include "features/game/pathfinding/active_map.h"

#include <array>

namespace nav {
namespace {

const std::array<MapGeometry, 5>& geometryRows() {
    static const std::array<MapGeometry, 5> rows{{
        {kMainMapId, 600, 9600},
        {QStringLiteral("subway_dungeon"), 100, 1600},
        {QStringLiteral("gangnam_subway"), 100, 1600},
        {QStringLiteral("gangbuk_subway"), 100, 1600},
        {QStringLiteral("busan"), 200, 3200},
    }};
    return rows;
}

QString& activeId() {
    static QString id = kMainMapId;
    return id;
}

}  // namespace

MapGeometry mapGeometryFor(const QString& mapId) {
    for (const MapGeometry& row : geometryRows()) {
        if (row.mapId == mapId) return row;
    }
    // An unknown id gets the first row, so the main map must stay first. setActiveMapId relies on
    // this to store only ids that have a row.
    return geometryRows().front();
}

QString activeMapId() {
    return activeId();
}

void setActiveMapId(const QString& mapId) {
    activeId() = mapGeometryFor(mapId).mapId;
}

}  // namespace nav
