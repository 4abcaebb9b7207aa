#pragma once

#include <memory>
#include <optional>

#include "base/value_notifier.h"
#include "state/version_gate.h"
#include "ui/provider.h"

namespace app {

/// The version gate of the current session value: none until the first check ends (readers then take
/// the default gate). It checks again for every new session value; a newer value supersedes an older
/// check.
using VersionGateNotifier = base::ValueNotifier<std::optional<version::VersionGate>>;
extern const ui::Provider<std::shared_ptr<VersionGateNotifier>> versionGateProvider;

}  // namespace app
