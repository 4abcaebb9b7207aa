#pragma once

#include "base/value_notifier.h"
#include "state/version_gate.h"

namespace app {

/// What the version gate's screens show: the server's verdict on this build, and whether the zone
/// server refused this client's wire protocol (which stands for the rest of the run).
struct GateState {
    version::VersionGate verdict;
    bool wireProtocolRejected = false;

    /// The update-required screen replaces everything.
    bool blocks() const { return verdict.status == version::VersionGateStatus::forceUpdate || wireProtocolRejected; }
    bool recommends() const { return verdict.status == version::VersionGateStatus::recommendUpdate; }
    bool operator==(const GateState&) const = default;
};

using GateNotifier = base::ValueNotifier<GateState>;

}  // namespace app
