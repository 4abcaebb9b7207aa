#include "providers.h"

#include "state/game_server_providers.h"
#include "state/zone_session_provider.h"
#include "ui/provider_container.h"

namespace app {

const ui::Provider<LaunchArgs> launchArgsProvider([](ui::Ref&) { return LaunchArgs{}; });

const ui::Provider<QLocale> deviceLocaleProvider([](ui::Ref&) { return QLocale::system(); });

// Until the account layer is wired in, nobody is signed in.
const ui::Provider<std::shared_ptr<SignInNotifier>> signInStateProvider(
    [](ui::Ref&) { return std::make_shared<SignInNotifier>(SignInState::signedOut()); });

namespace {

/// The gate's notifier together with the subscriptions that keep it current.
struct GateParts {
    GateNotifier notifier{GateState{}};
    base::Subscription wireListener;
};

QCoro::Task<> disconnectZone(std::shared_ptr<zone::ZoneSessionController> controller) {
    co_await controller->disconnect();
}

}  // namespace

const ui::Provider<std::shared_ptr<GateNotifier>> gateStateProvider([](ui::Ref& ref) {
    auto parts = std::make_shared<GateParts>();
    std::shared_ptr<version::WireProtocolRejected> rejected = ref.read(wireProtocolRejectedProvider);
    GateNotifier* notifier = &parts->notifier;
    const auto follow = [notifier](bool value) {
        GateState state = notifier->value();
        state.wireProtocolRejected = value;
        notifier->setValue(state);
    };
    follow(rejected->value());
    parts->wireListener = rejected->listen([follow](const bool& value) { follow(value); });
    return std::shared_ptr<GateNotifier>(parts, notifier);
});

const ui::Provider<std::shared_ptr<ZoneLink>> zoneLinkProvider([](ui::Ref& ref) {
    std::shared_ptr<zone::ZoneSessionController> controller = ref.read(zoneSessionProvider);
    auto link = std::make_shared<ZoneLink>();
    link->isLive = [controller] { return controller->client() != nullptr; };
    link->disconnect = [controller] { return disconnectZone(controller); };
    return link;
});

}  // namespace app
