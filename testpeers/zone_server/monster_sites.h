#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <random>
#include <vector>

namespace zonepeer {

/// Where one monster of the main map lives: the hunting sub-zone, its home point, the box it never
/// leaves and its level.
struct MonsterSite {
    QString zoneId;
    QPointF home;
    QRectF box;
    int level = 1;
};

/// Sites for `count` monsters on the main map's hunting sub-zones, dealt out over the zones in table
/// order, each near its zone's centre and inside its box. Levels grow with the zone's distance from
/// the safe zone (the practice field nearest it holds the weakest) and never pass `maxLevel`.
std::vector<MonsterSite> pointOfInterestSites(int count, int maxLevel, std::mt19937& random);

/// Whether a point of the main map lies in one of the safe zone's boxes.
bool inSafeZone(QPointF p);

}  // namespace zonepeer
