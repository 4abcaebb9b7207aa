#include "providers.h"

namespace app {

const ui::Provider<LaunchArgs> launchArgsProvider([](ui::Ref&) { return LaunchArgs{}; });

const ui::Provider<QLocale> deviceLocaleProvider([](ui::Ref&) { return QLocale::system(); });

// Until the account layer is wired in, nobody is signed in.
const ui::Provider<std::shared_ptr<SignInNotifier>> signInStateProvider(
    [](ui::Ref&) { return std::make_shared<SignInNotifier>(SignInState::signedOut()); });

const ui::Provider<std::shared_ptr<GateNotifier>> gateStateProvider(
    [](ui::Ref&) { return std::make_shared<GateNotifier>(GateState{}); });

const ui::Provider<std::shared_ptr<ZoneLink>> zoneLinkProvider([](ui::Ref&) { return std::make_shared<ZoneLink>(); });

}  // namespace app
