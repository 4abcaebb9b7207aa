#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>

namespace game {

/// Decides when the player's movement input goes to the server: a change at once, a held input
/// again every 50 ms or more, and a return to (0, 0) once.
class MoveInputSender {
public:
    static constexpr std::int64_t kRepeatMs = 50;

    /// The input to send at `nowMs` (wall clock), or none; remembers what it returns.
    std::optional<QPoint> next(QPoint input, std::int64_t nowMs);

    QPoint lastSentInput() const { return lastSentInput_; }

private:
    QPoint lastSentInput_{0, 0};
    std::int64_t lastSentAtMs_ = 0;  // the start of the epoch
};

}  // namespace game
