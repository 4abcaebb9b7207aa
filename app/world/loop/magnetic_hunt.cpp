/*
 * Decides at each tick who does the fighting: the server, switched by toggles, when magnetic mode
 * has a range above 0, or the client, by timed attacks, otherwise. The server fields mirror the
 * last toggle issued, so tick issues a new one only when something differs. The caller has to send
 * the toggles in order for that mirror to hold.
 */
#include "world/loop/magnetic_hunt.h"

#include <algorithm>
#include <cmath>

namespace game {

// Metres become centimetres within the limits: 5 gives 500, 0 gives 100 and 20 gives 1000.
int MagneticHunt::rangeCm(int huntMoveRangeM) { return std::clamp(huntMoveRangeM * 100, 100, 1000); }

std::optional<AutoToggle> MagneticHunt::disarmServer(bool force) {
    if (!force && serverLeashCm < 0) return std::nullopt;
    serverLeashCm = -1;
    serverHuntX = 0;
    serverHuntY = 0;
    return AutoToggle{};
}

void MagneticHunt::setMoveDefend(bool on, const std::optional<QPointF>& destination) {
    moveDefend = on;
    moveDefendDest = on ? destination : std::nullopt;
}

MagneticTickOutput MagneticHunt::tick(const MagneticTickInput& in) {
    MagneticTickOutput out;
    const auto disarm = [&] {
        if (auto toggle = disarmServer()) out.toggles.push_back(*toggle);
    };
    // Following a leader or trading: the server has dropped our auto combat by itself.
    if (in.followingLeader || in.tradeOpen) {
        attackTimer = 0;
        serverLeashCm = -1;
        serverHuntX = 0;
        serverHuntY = 0;
        return out;
    }
    const bool magnetic = in.magneticMode;
    const bool defend = in.moveDefend;
    if (!magnetic) {
        disarm();
        anchor.reset();
    }
    if (!magnetic && !defend) {
        attackTimer = 0;
        return out;
    }
    if (in.deathLatched) return out;

    bool hasMoveTarget = in.hasMoveTarget;
    if (magnetic && in.huntMoveRangeM > 0) {
        if (!in.selfPositionCm || !in.inMagneticZone) {
            disarm();
        } else if (!hasMoveTarget && armed) {
            // Set once and then kept, so that the hunting ground does not drift along with the
            // character.
            if (!anchor) anchor = in.selfPositionCm;
            const int leash = rangeCm(in.huntMoveRangeM);
            const int hx = int(std::lround(anchor->x()));
            const int hy = int(std::lround(anchor->y()));
            if (leash != serverLeashCm || hx != serverHuntX || hy != serverHuntY) {
                out.toggles.push_back(AutoToggle{true, hx, hy, leash});
                serverLeashCm = leash;
                serverHuntX = hx;
                serverHuntY = hy;
            }
        }
        return out;
    }

    if (magnetic) disarm();
    // A magnetic walk that keeps its anchor stops for the first monster it meets.
    if (magnetic && hasMoveTarget && anchor && in.mobInAttackRange) {
        out.clearMoveTarget = true;
        hasMoveTarget = false;
        armed = true;
    }
    // Move-and-defend attacks while walking too; magnetic mode alone needs an armed hunt and no
    // move target.
    if (!defend && (hasMoveTarget || !armed)) return out;
    if (magnetic && !anchor) anchor = in.selfPositionCm;
    // The tick that uses up the timer does not attack yet; the next one may.
    if (attackTimer > 0) {
        attackTimer -= in.dt;
        return out;
    }
    if (!in.mobInAttackRange) return out;
    out.attack = true;
    attackTimer = in.attackIntervalSec;
    return out;
}

}  // namespace game
