#pragma once

#include <memory>

#include "state/zone_session_controller.h"
#include "ui/provider.h"

namespace app {

/// The one zone session controller of the run: created at first use, idle at first, kept for the
/// life of the container.
extern const ui::Provider<std::shared_ptr<zone::ZoneSessionController>> zoneSessionProvider;

}  // namespace app
