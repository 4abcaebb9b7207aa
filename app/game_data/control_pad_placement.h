#pragma once

#include <QString>
#include <optional>

namespace hud {

/// Where the control pad sits; the left placements mirror its arc of buttons.
enum class ControlPadPlacement { rightCenter, rightBottom, leftCenter, leftBottom };

/// The stored name, e.g. "rightBottom".
QString name(ControlPadPlacement placement);
/// "ControlPadPlacement." followed by the name.
QString toString(ControlPadPlacement placement);
/// None for an unknown stored name (the placement then stays as it is).
std::optional<ControlPadPlacement> controlPadPlacementFromName(const QString& name);

}  // namespace hud
