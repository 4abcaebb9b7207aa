#pragma once

#include <QString>
#include <optional>

#include "protocol/inventory_records.h"

namespace sheets {

/// One supply crate dialog's attempts to open a crate: at most one request in flight, completed by
/// exactly one of its matching result or its time-out.
class SupplyCrateAttempt {
public:
    enum class Stage { idle, opening, result, failed };

    Stage stage() const { return stage_; }
    int pendingSeq() const { return pendingSeq_; }
    const QString& failReason() const { return failReason_; }
    const std::optional<zone::BoxOpenEvent>& lastResult() const { return lastResult_; }

    /// Whether a tap asks the server (not while a request is in flight).
    bool acceptsTap() const { return stage_ != Stage::opening; }
    /// The answer of the open request: its sequence number, or below 0 when nothing was sent.
    void requested(int seq);
    /// A box-open result; true when it completed the attempt in flight.
    bool resultArrived(const zone::BoxOpenEvent& event);
    /// The time-out of the request with this sequence number; true when it ended the attempt.
    bool timedOut(int seq);

private:
    Stage stage_ = Stage::idle;
    int pendingSeq_ = -1;
    QString failReason_;
    std::optional<zone::BoxOpenEvent> lastResult_;
};

/// Whether a received count is a jackpot.
inline bool isJackpot(int count) { return count >= 1000; }

}  // namespace sheets
