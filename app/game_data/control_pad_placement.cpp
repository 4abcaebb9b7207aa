#include "game_data/control_pad_placement.h"

#include "game_data/enum_names.h"

namespace hud {

namespace {
constexpr std::array<const char*, 4> kNames{"rightCenter", "rightBottom", "leftCenter", "leftBottom"};
}  // namespace

QString name(ControlPadPlacement placement) {
    return enumName(placement, kNames);
}

QString toString(ControlPadPlacement placement) {
    return QStringLiteral("ControlPadPlacement.") + name(placement);
}

std::optional<ControlPadPlacement> controlPadPlacementFromName(const QString& stored) {
    return enumFromName<ControlPadPlacement>(stored, kNames);
}

}  // namespace hud
