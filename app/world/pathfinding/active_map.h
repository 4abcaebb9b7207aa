#pragma once

#include <QString>

namespace nav {

/// The main map's id; the walkable grid and the point-of-interest queries start on it.
inline const QString kMainMapId = QStringLiteral("virnak_2km");

/// The size of a map's walkable grid: cells per side and the world half extent in centimetres.
struct MapGeometry {
    QString mapId;
    int n = 600;
    int offsetCm = 9600;
};

/// The geometry of a map id from the world metrics; an unknown id gets the main map's row (and its id).
MapGeometry mapGeometryFor(const QString& mapId);

/// The active map of the world metrics: the grid's map switch writes it, the zone-box queries read it
/// on every call.
QString activeMapId();
void setActiveMapId(const QString& mapId);

}  // namespace nav
