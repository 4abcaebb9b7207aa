/*
 * Moves one crate request through its stages, where a result or a time-out counts only while its
 * sequence number is the pending one.
 */
#include "features/game/sheets/supply_crate_attempt.h"

namespace sheets {

void SupplyCrateAttempt::requested(int seq) {
    if (seq < 0) {
        stage_ = Stage::failed;
        failReason_ = QStringLiteral("need_container");
        return;
    }
    pendingSeq_ = seq;
    stage_ = Stage::opening;
}

bool SupplyCrateAttempt::resultArrived(const zone::BoxOpenEvent& event) {
    if (stage_ != Stage::opening || event.seq != pendingSeq_) return false;
    // With the number cleared and the stage changed, a late time-out for the same request returns
    // false.
    pendingSeq_ = -1;
    if (event.ok) {
        lastResult_ = event;
        stage_ = Stage::result;
    } else {
        failReason_ = event.reason;
        stage_ = Stage::failed;
    }
    return true;
}

bool SupplyCrateAttempt::timedOut(int seq) {
    if (stage_ != Stage::opening || seq != pendingSeq_) return false;
    pendingSeq_ = -1;
    stage_ = Stage::failed;
    failReason_ = QStringLiteral("timeout");
    return true;
}

}  // namespace sheets
