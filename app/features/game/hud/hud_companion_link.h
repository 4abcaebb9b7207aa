#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/value_notifier.h"

namespace hud {

/// A narration subtitle on screen: its text and a serial number that differs for every subtitle.
struct NarrationSubtitle {
    QString text;
    std::int64_t serial = 0;
    bool operator==(const NarrationSubtitle&) const = default;
};

/// What the HUD reads of the companion and asks of it: whether her voice is idle, the narration
/// subtitle on screen, hiding that subtitle and speaking a line. The host keeps these in step with
/// the companion's own services; without a host they stay idle and empty.
class HudCompanionLink {
public:
    /// True while the companion's voice state is idle (not listening, thinking or speaking).
    base::ValueNotifier<bool> voiceIdle{true};
    /// The subtitle shown now, or none.
    base::ValueNotifier<std::optional<NarrationSubtitle>> subtitle{};
    /// Clears the subtitle at once and cancels its own timer.
    std::function<void()> hideSubtitle;
    /// Speaks a line once the voice is ready (the result is not awaited).
    std::function<void(const QString& text)> speak;
};

}  // namespace hud
