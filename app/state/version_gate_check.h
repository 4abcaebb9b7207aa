#pragma once

#include <optional>
#include <qcoro/qcorotask.h>

#include "nakama/nakama_client.h"
#include "state/version_gate.h"

namespace version {

/// The value of the version-gate provider for one session value: the default gate without a
/// session, else the server's "boot_check" answer (no deadline of its own). Fails open: a failed
/// call logs one "[VERSION]" line and gives the default gate.
QCoro::Task<VersionGate> checkVersionGate(nakama::NakamaClient& client, std::optional<nakama::Session> session);

}  // namespace version
