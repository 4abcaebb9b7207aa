/*
 * Places the pad's buttons around the joystick and sizes the box that holds them. Offsets are
 * taken from the joystick centre with y growing downwards, and the bounds of the touch squares
 * then shift that centre into the box.
 */
#include "features/game/hud/control_pad_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hud {

int mirrorSign(ControlPadPlacement placement) { return padOnLeft(placement) ? 1 : -1; }

bool padOnLeft(ControlPadPlacement placement) {
    return placement == ControlPadPlacement::leftCenter || placement == ControlPadPlacement::leftBottom;
}

PadLayout padLayout(int s) {
    PadLayout layout;
    const ControlAction column[] = {ControlAction::potion, ControlAction::inventory, ControlAction::autoHunt};
    // The first entry stands highest: i = 0 gives y = -70 - 112 = -182, i = 2 gives -70.
    for (int i = 0; i < 3; ++i)
        layout.buttons.push_back({column[i], QPointF(0, -70 - (2 - i) * 56), 48, 48 * kUtilityScale});
    layout.buttons.push_back({ControlAction::autoHuntSettings, QPointF(44 * s, -70), 32, 32 * kUtilityScale});
    const struct {
        ControlAction action;
        double degrees;
    } arc[] = {{ControlAction::attack, 25},
               {ControlAction::skill, -15},
               {ControlAction::skillAdvanced, -55},
               {ControlAction::skillParty, -95}};
    for (const auto& a : arc) {
        // The sine is negated because y grows downwards, so attack at 25 degrees lies above the
        // centre. The sign s mirrors x alone.
        const double rad = a.degrees * std::numbers::pi / 180;
        const bool attack = a.action == ControlAction::attack;
        layout.buttons.push_back({a.action, QPointF(kOrbitRadius * s * std::cos(rad), -kOrbitRadius * std::sin(rad)),
                                  attack ? 44.0 : 40.0, attack ? 38.0 : 32.0});
    }
    double minX = -kJoystickSize / 2, minY = minX, maxX = kJoystickSize / 2, maxY = maxX;
    for (const PadButton& b : layout.buttons) {
        minX = std::min(minX, b.offset.x() - b.layoutSize / 2);
        maxX = std::max(maxX, b.offset.x() + b.layoutSize / 2);
        minY = std::min(minY, b.offset.y() - b.layoutSize / 2);
        maxY = std::max(maxY, b.offset.y() + b.layoutSize / 2);
    }
    // The buttons alone reach up to -182 - 24 = -206. The box goes on to 260, which equals
    // kCloseLift + kCloseLayout / 2.
    minY = std::min(minY, -260.0);
    layout.joystickCentre = QPointF(-minX, -minY);
    layout.boxSize = QSizeF(maxX - minX, maxY - minY);
    return layout;
}

}  // namespace hud
