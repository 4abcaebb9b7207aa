#pragma once

#include "launch_args.h"
#include "ui/provider.h"

namespace app {

/// The launch options of this run; all none unless start-up overrides it with the parsed value.
extern const ui::Provider<LaunchArgs> launchArgsProvider;

}  // namespace app
