#pragma once

#include <cstdint>
#include <optional>

namespace game {

/// What the connection watchdog looks at on one tick; times are wall-clock ms since the epoch.
struct WatchdogInputs {
    bool connected = false;
    std::optional<std::int64_t> connectedAt;
    bool dialogShowing = false;
    /// The last snapshot published after this connection began, or none.
    std::optional<std::int64_t> lastSnapshotAt;
    std::int64_t now = 0;
    bool paused = false;
    std::optional<std::int64_t> resumedAt;
};

/// No snapshot for this long on a session that had some counts as lost.
inline constexpr std::int64_t kSnapshotSilenceLimitMs = 5000;
/// A session that never delivered a snapshot counts as lost this long after it connected.
inline constexpr std::int64_t kFirstSnapshotLimitMs = 20000;
/// After a resume the connection gets this long to show signs of life.
inline constexpr std::int64_t kResumeGraceMs = 6000;

/// Whether the zone connection should be treated as lost: never while a dialog is up, while the
/// application is paused or hidden, within the grace after a resume, or while not connected.
bool shouldFlagDisconnect(const WatchdogInputs& in);

}  // namespace game
