#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

#include "features/game/hud/control_action.h"
#include "game_data/control_pad_placement.h"

namespace hud {

/// One button of the pad: its centre relative to the joystick centre, the square it takes touches
/// in, and the diameter it is drawn at.
struct PadButton {
    ControlAction action;
    QPointF offset;
    double layoutSize;
    double drawnSize;
};

/// The pad's box and where the joystick centre lies in it.
struct PadLayout {
    std::vector<PadButton> buttons;
    QSizeF boxSize;
    QPointF joystickCentre;
};

inline constexpr double kJoystickSize = 72;
inline constexpr double kOrbitRadius = 72;
inline constexpr double kCloseLift = 238;
inline constexpr double kCloseLayout = 44;
inline constexpr double kCloseDrawn = 32;
inline constexpr double kUtilityScale = 8.0 / 11.0;

/// +1 for the left placements (the arc opens to the right), -1 for the right ones.
int mirrorSign(ControlPadPlacement placement);
bool padOnLeft(ControlPadPlacement placement);

/// The button table and the box for a mirror sign.
PadLayout padLayout(int mirrorSign);

}  // namespace hud
