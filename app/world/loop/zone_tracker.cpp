/*
 * Turns a ground position into a zone key, and a zone key into the path of a music file. The
 * hunting zones are asked before the safe zones, so a point inside both gets the hunting id.
 */
#include "world/loop/zone_tracker.h"

#include "world/pathfinding/poi.h"

namespace game {

std::optional<QString> ZoneTracker::resolve(QPointF positionCm) const {
    if (const auto hunt = nav::huntZoneAt(positionCm.x(), positionCm.y())) return hunt->id;
    if (nav::safeZoneAt(positionCm.x(), positionCm.y())) return QStringLiteral("safe");
    return std::nullopt;
}

QString zoneMusicTrack(const std::optional<QString>& zoneKey) {
    if (zoneKey == QStringLiteral("practice") || zoneKey == QStringLiteral("banpo"))
        return QStringLiteral("assets/background_music/practice_banpo.ogg");
    // A missing point of interest or one without a region leaves `region` empty, which equals
    // neither literal and falls through to the main theme.
    const auto poi = nav::poiById(zoneKey);
    const std::optional<QString> region = poi ? poi->regionId() : std::nullopt;
    if (region == QStringLiteral("gangbuk")) return QStringLiteral("assets/background_music/gangbuk.ogg");
    if (region == QStringLiteral("gangseo")) return QStringLiteral("assets/background_music/gangseo.ogg");
    return QStringLiteral("assets/background_music/main_theme.ogg");
}

}  // namespace game
