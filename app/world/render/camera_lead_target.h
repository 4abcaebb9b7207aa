#pragma once

#include <QPointF>
#include <functional>
#include <optional>

#include "game2d/position_component.h"
#include "protocol/snapshot.h"

namespace game {

/// The point that the camera follows: the player's position plus a look-ahead offset in the
/// direction of travel, eased in and out with hysteresis on the player's on-screen speed.
class CameraLeadTarget : public game2d::PositionComponent {
public:
    /// What the lead reads of the player each step.
    struct PlayerView {
        QPointF position;        // world-space screen position
        QPointF screenVelocity;  // screen pixels per second
        zone::ActorState state = zone::ActorState::idle;
    };
    struct Inputs {
        std::function<std::optional<PlayerView>()> player;
        std::function<int()> lookAheadStrength;
        std::function<bool()> cameraFollowing;
    };

    static constexpr double kStopSpeedSq = 625;   // 25 px/s
    static constexpr double kStartSpeedSq = 2025;  // 45 px/s
    static constexpr double kMaxLead = 64;

    explicit CameraLeadTarget(Inputs inputs);

    QPointF leadOffset() const { return leadOffset_; }
    bool moving() const { return moving_; }
    /// Back onto the player with no lead.
    void resetLead();
    /// One look-ahead step; `visibleSize` is the camera's visible world size.
    void stepLead(double dt, QSizeF visibleSize);

protected:
    void update(double dt) override;

private:
    Inputs inputs_;
    QPointF leadOffset_;
    bool moving_ = false;
};

}  // namespace game
