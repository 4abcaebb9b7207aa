/*
 * Lets an input through when it differs from the last one sent, or when a non-zero one is due for
 * repeating.
 */
#include "world/loop/move_input_sender.h"

namespace game {

std::optional<QPoint> MoveInputSender::next(QPoint input, std::int64_t nowMs) {
    const bool changed = input != lastSentInput_;
    const bool repeatDue = nowMs - lastSentAtMs_ >= kRepeatMs && input != QPoint(0, 0);
    if (!changed && !repeatDue) return std::nullopt;
    lastSentInput_ = input;
    lastSentAtMs_ = nowMs;
    return input;
}

}  // namespace game
