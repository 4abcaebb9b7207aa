#pragma once

#include <QString>

#include "base/value_notifier.h"

namespace app {

/// What the version gate's screens show: the gate's status and texts, and whether the zone server
/// refused this client's wire protocol (which stands for the rest of the run).
struct GateState {
    enum class Status { ok, recommendUpdate, forceUpdate };

    Status status = Status::ok;
    QString storeUrl;
    QString noticeMessage;
    bool wireProtocolRejected = false;

    /// The update-required screen replaces everything.
    bool blocks() const { return status == Status::forceUpdate || wireProtocolRejected; }
    bool operator==(const GateState&) const = default;
};

using GateNotifier = base::ValueNotifier<GateState>;

}  // namespace app
