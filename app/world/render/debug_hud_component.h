#pragma once

#include <QString>
#include <cstdint>

#include "game2d/position_component.h"

namespace game {

class IsoHuntGame;

/// The developer's on-screen figures: frame rate, the player, the network and the session's
/// statistics, in the top-left corner of the screen while the game's debug switch is on.
class DebugHudComponent : public game2d::PositionComponent {
public:
    static constexpr double kX = 8;
    static constexpr double kY = 180;

    explicit DebugHudComponent(IsoHuntGame& game);

    const QString& text() const { return text_; }
    int snapshotRateHz() const { return rateHz_; }

    /// The compass name of a direction 0..15 (E, ESE, ... ENE).
    static QString directionName(int direction);

protected:
    void update(double dt) override;
    void render(game2d::Canvas& canvas) override;

private:
    QString playerText() const;
    void measureSnapshotRate();

    IsoHuntGame& game_;
    QString text_ = QStringLiteral("HUD init...");
    std::int64_t lastRateAtMs_ = 0;
    int lastRateBufferLength_ = 0;
    int rateHz_ = 0;
};

}  // namespace game
