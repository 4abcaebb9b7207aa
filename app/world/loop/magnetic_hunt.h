#pragma once

#include <QPointF>
#include <optional>
#include <vector>

namespace game {

/// One switch of the server's auto combat: on with an anchor and a leash, or off.
struct AutoToggle {
    bool on = false;
    int huntXCm = 0;
    int huntYCm = 0;
    int leashCm = -1;
    bool operator==(const AutoToggle&) const = default;
};

/// What one magnetic tick sees of the player and the game.
struct MagneticTickInput {
    double dt = 0;
    bool followingLeader = false;
    bool tradeOpen = false;
    bool magneticMode = false;
    bool moveDefend = false;
    bool deathLatched = false;
    std::optional<QPointF> selfPositionCm;  // none before the first snapshot
    bool inMagneticZone = false;            // of the self position
    int huntMoveRangeM = 0;
    bool hasMoveTarget = false;
    bool mobInAttackRange = false;
    double attackIntervalSec = 1;  // magneticIntervalSecFor of the current state
};

/// What one magnetic tick asks of the player.
struct MagneticTickOutput {
    std::vector<AutoToggle> toggles;  // in order, through onAutoToggle
    bool clearMoveTarget = false;
    bool attack = false;  // simulateAttack
};

/// The client side of the magnetic auto-hunt: hands hunting to the server with an anchor and a
/// leash (range above 0) or makes the character attack what is in reach (range 0), and fights back
/// while walking in move-and-defend mode.
class MagneticHunt {
public:
    bool armed = false;  // the hunt may act: the character stands, not steering along a path
    double attackTimer = 0;
    std::optional<QPointF> anchor;
    int serverLeashCm = -1;  // -1: the server's auto combat is not armed by us
    int serverHuntX = 0;
    int serverHuntY = 0;
    bool moveDefend = false;
    std::optional<QPointF> moveDefendDest;

    MagneticTickOutput tick(const MagneticTickInput& in);

    /// The switch-off to send, or none: unless forced, only when this hunt armed the server.
    std::optional<AutoToggle> disarmServer(bool force = false);
    void setMoveDefend(bool on, const std::optional<QPointF>& destination = std::nullopt);

    /// The leash for a range in metres: 100..1000 cm.
    static int rangeCm(int huntMoveRangeM);
};

}  // namespace game
