/*
 * Deals monsters out over the hunting sub-zones of the generated map tables and tests points
 * against the safe zone's boxes. Each site takes its zone round robin, a random home near that
 * zone's centre and a level that rises with the distance from the safe point. The random draws
 * come from the caller's generator, which advances with every site.
 */
#include "monster_sites.h"

#include <QLineF>
#include <algorithm>
#include <iterator>

#include "world/pathfinding/poi_tables.h"

namespace zonepeer {

namespace {

constexpr double kCmPerLevel = 1500;   // one level more for every 15 m between a zone and the safe zone
constexpr double kHomeFraction = 0.4;  // homes lie within this part of the box's half extent of its centre

// Both ends are included, and low must not exceed high.
int roll(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

std::vector<MonsterSite> pointOfInterestSites(int count, int maxLevel, std::mt19937& random) {
    std::vector<MonsterSite> sites;
    const QPointF safe(nav::kSafePoiX, nav::kSafePoiY);
    const int zones = static_cast<int>(std::size(nav::kSubZoneRows));
    for (int i = 0; i < count; ++i) {
        const nav::SubZoneGen& zone = nav::kSubZoneRows[i % zones];
        const QPointF centre(zone.x, zone.y);
        const QRectF box(QPointF(zone.minX, zone.minY), QPointF(zone.maxX, zone.maxY));
        // The centre need not be the middle of its box, so the nearer edge sets the reach. With
        // edges 1000 and 3000 cm away the reach is 400 cm either way, which keeps the home inside
        // the box.
        const int reachX =
            static_cast<int>(std::min(centre.x() - box.left(), box.right() - centre.x()) * kHomeFraction);
        const int reachY =
            static_cast<int>(std::min(centre.y() - box.top(), box.bottom() - centre.y()) * kHomeFraction);
        // The cast drops the fraction: a zone 4000 cm away gives 1 + 2 = 3, and the roll below
        // then picks level 3 or 4.
        const int base = 1 + static_cast<int>(QLineF(safe, centre).length() / kCmPerLevel);
        MonsterSite site;
        site.zoneId = QString::fromLatin1(zone.id);
        site.home = centre + QPointF(roll(random, -reachX, reachX), roll(random, -reachY, reachY));
        site.box = box;
        // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in
        // order.
        site.level = std::clamp(roll(random, base, base + 1), 1, std::max(1, maxLevel));
        sites.push_back(site);
    }
    return sites;
}

bool inSafeZone(QPointF p) {
    return std::any_of(std::begin(nav::kSafeZoneRows), std::end(nav::kSafeZoneRows),
                       [&](const nav::BoxGen& b) {
                           // Points on an edge count as inside.
                           return p.x() >= b.minX && p.x() <= b.maxX && p.y() >= b.minY && p.y() <= b.maxY;
                       });
}

}  // namespace zonepeer
