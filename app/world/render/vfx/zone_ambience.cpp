/*
 * Sorts zone keys into ambience kinds and blends colours channel by channel.
 */
#include "world/render/vfx/zone_ambience.h"

namespace vfx {

ZoneKind zoneKindOf(const std::optional<QString>& zoneKey) {
    if (!zoneKey) return ZoneKind::neutral;
    if (*zoneKey == QLatin1String("safe")) return ZoneKind::safe;
    // Tested before the city prefixes, so a key starting with "gangnam" that also contains
    // "mountain" is a mountain.
    if (zoneKey->contains(QLatin1String("mountain"))) return ZoneKind::mountain;
    if (zoneKey->startsWith(QLatin1String("gangnam")) || zoneKey->startsWith(QLatin1String("dongdaemun")))
        return ZoneKind::city;
    return ZoneKind::hunt;
}

QColor blendColours(const QColor& a, const QColor& b, double t) {
    // t is not clamped and should stay within 0 to 1; at 0.25, 0.2 and 0.8 mix to 0.35.
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    QColor out;
    out.setRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())), float(mix(a.blueF(), b.blueF())),
                float(mix(a.alphaF(), b.alphaF())));
    return out;
}

}  // namespace vfx
