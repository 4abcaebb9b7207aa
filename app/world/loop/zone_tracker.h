#pragma once

#include <QPointF>
#include <QString>
#include <optional>

namespace game {

/// Names the zone under a point of the main map: the hunting sub-zone's id, else "safe" inside a
/// safe-zone box, else none (also on every other map).
class ZoneTracker {
public:
    std::optional<QString> resolve(QPointF positionCm) const;
};

/// The music track of a zone key: practice grounds, two regions of their own, the main theme
/// for everything else.
QString zoneMusicTrack(const std::optional<QString>& zoneKey);

}  // namespace game
