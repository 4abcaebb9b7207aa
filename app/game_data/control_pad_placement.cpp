/*
 * Converts control pad placements to and from their stored names. Both directions share one table
 * indexed by the enum's numeric value, so its rows must keep the declaration order of
 * ControlPadPlacement.
 */
#include "game_data/control_pad_placement.h"

#include "game_data/enum_names.h"

namespace hud {

namespace {
constexpr std::array<const char*, 4> kPlacementNames{"rightCenter", "rightBottom", "leftCenter", "leftBottom"};
}  // namespace

QString name(ControlPadPlacement placement) {
    return enumName(placement, kPlacementNames);
}

QString toString(ControlPadPlacement placement) {
    return QStringLiteral("ControlPadPlacement.") + name(placement);
}

std::optional<ControlPadPlacement> controlPadPlacementFromName(const QString& stored) {
    return enumFromName<ControlPadPlacement>(stored, kPlacementNames);
}

}  // namespace hud
