#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "l10n/localized_text.h"

namespace nav {

/// A named place of the main map: the safe zone or a hunting sub-zone, and the point a walk aims at.
struct Poi {
    QString id;
    QString label;
    double x = 0;
    double y = 0;

    /// The district of a sub-zone, by the prefix of its id; none for "safe", "practice" and "banpo".
    std::optional<QString> regionId() const;
    /// The place's name in the display language; the label for an id without a name.
    QString displayName(l10n::Lang lang) const;
};

/// An axis-aligned box in world centimetres; every bound is inclusive.
struct MobZoneBox {
    QString id;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;

    bool contains(double x, double y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
};

/// The safe zone, then the 25 hunting sub-zones in table order.
const std::vector<Poi>& kPois();
/// One box per hunting sub-zone, in table order.
const std::vector<MobZoneBox>& kMobZoneBoxes();
/// The 18 boxes that make up the safe zone.
const std::vector<MobZoneBox>& kSafeZoneBoxes();
/// The six district mob-zone boxes.
const std::vector<MobZoneBox>& kRegionZoneBoxes();

/// The first place with that id; none for none or an unknown id. Works on any map.
std::optional<Poi> poiById(const std::optional<QString>& id);
/// Whether the point lies in the safe zone; false on every map but the main map.
bool safeZoneAt(double x, double y);
/// The hunting sub-zone holding the point (first box in table order); none off the main map.
std::optional<Poi> huntZoneAt(double x, double y);
/// Whether automatic magnetic hunting may act at the point: on the main map, outside the safe zone,
/// inside a sub-zone or a district box.
bool magneticZoneAt(double x, double y);

}  // namespace nav
