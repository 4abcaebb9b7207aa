#pragma once

#include <QLocale>
#include <memory>

#include "features/version/gate_state.h"
#include "launch_args.h"
#include "state/sign_in_state.h"
#include "state/zone_link.h"
#include "ui/provider.h"

namespace app {

/// The launch options of this run; all none unless start-up overrides it with the parsed value.
extern const ui::Provider<LaunchArgs> launchArgsProvider;

/// The device locale the display language is resolved from (tests override it).
extern const ui::Provider<QLocale> deviceLocaleProvider;

/// The sign-in state the router's guard and the root shell follow.
extern const ui::Provider<std::shared_ptr<SignInNotifier>> signInStateProvider;

/// The version gate as its screens show it.
extern const ui::Provider<std::shared_ptr<GateNotifier>> gateStateProvider;

/// The zone session as the close request sees it.
extern const ui::Provider<std::shared_ptr<ZoneLink>> zoneLinkProvider;

}  // namespace app
