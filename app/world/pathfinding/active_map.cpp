/*
 * Passes map lookups on to the world metrics, whose single shared instance holds the active map,
 * so a switch shows in every later read.
 */
#include "world/pathfinding/active_map.h"

#include "game_data/world_metrics.h"

namespace nav {

MapGeometry mapGeometryFor(const QString& mapId) {
    const core::MapMetrics metrics = core::mapMetricsFor(mapId);
    return {metrics.mapId, metrics.gridCells, metrics.halfExtentCm};
}

QString activeMapId() {
    return core::WorldMetrics::instance().activeMap.mapId;
}

void setActiveMapId(const QString& mapId) {
    core::WorldMetrics::instance().setActiveMap(mapId);
}

}  // namespace nav
