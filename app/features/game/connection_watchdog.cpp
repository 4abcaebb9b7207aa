/*
 * Decides from the inputs of one tick whether a connection counts as lost, timing the silence from
 * the last snapshot or, before there is one, from the connect.
 */
#include "features/game/connection_watchdog.h"

namespace game {

bool shouldFlagDisconnect(const WatchdogInputs& in) {
    if (in.dialogShowing || in.paused || !in.connected) return false;
    if (in.resumedAt && in.now - *in.resumedAt < kResumeGraceMs) return false;
    std::int64_t reference = 0;
    std::int64_t limit = 0;
    if (in.lastSnapshotAt) {
        reference = *in.lastSnapshotAt;
        limit = kSnapshotSilenceLimitMs;
    } else {
        if (!in.connectedAt) return false;
        reference = *in.connectedAt;
        limit = kFirstSnapshotLimitMs;
    }
    // Reaching the limit counts: with the last snapshot at 10000, a tick at 14999 passes and one
    // at 15000 flags.
    return in.now - reference >= limit;
}

}  // namespace game
