/*
 * Provides the launch options and locale, and narrows larger controllers down to small values the
 * screens can follow. The sign-in and gate providers set a notifier from the current source state,
 * then subscribe so that later changes are copied into it. The zone link instead exposes two
 * functions that hold the controller and ask it at the time of the call.
 */
#include "state/providers.h"

#include "state/auth_providers.h"
#include "state/game_server_providers.h"
#include "state/version_gate_provider.h"
#include "state/zone_session_provider.h"
#include "ui/provider_container.h"

namespace app {

const ui::Provider<LaunchArgs> launchArgsProvider([](ui::Ref&) { return LaunchArgs{}; });

const ui::Provider<QLocale> deviceLocaleProvider([](ui::Ref&) { return QLocale::system(); });

SignInState detail::signInStateOf(const state::AuthState& state) {
    SignInState result;
    // Loading wins over an error when both hold, and the user id is filled in whatever the phase.
    result.phase = state.isLoading()  ? SignInState::Phase::loading
                   : state.hasError() ? SignInState::Phase::error
                                      : SignInState::Phase::data;
    if (state.session) result.userId = state.session->userId();
    return result;
}

namespace {

/// A notifier together with the subscriptions that keep it current.
template <typename T>
struct Follower {
    // Members are destroyed in reverse order, so the subscriptions end before the notifier their
    // listeners write to.
    base::ValueNotifier<T> notifier;
    base::Subscription first;
    base::Subscription second;
};

// The controller is taken by value, so the coroutine keeps it alive until the disconnect finishes.
QCoro::Task<> disconnectZone(std::shared_ptr<zone::ZoneSessionController> controller) {
    co_await controller->disconnect();
}

}  // namespace

const ui::Provider<std::shared_ptr<SignInNotifier>> signInStateProvider([](ui::Ref& ref) {
    const std::shared_ptr<state::AuthController>& auth = ref.read(state::authControllerProvider);
    auto parts = std::make_shared<Follower<SignInState>>();
    parts->notifier.setValue(detail::signInStateOf(auth->state().value()));
    SignInNotifier* notifier = &parts->notifier;
    parts->first = auth->listen([notifier](const state::AuthState& s) { notifier->setValue(detail::signInStateOf(s)); });
    // The returned pointer addresses the notifier but shares ownership of the whole Follower, so
    // the subscription lasts as long as anyone holds the notifier. The listener can therefore use
    // a raw pointer.
    return std::shared_ptr<SignInNotifier>(parts, notifier);
});

const ui::Provider<std::shared_ptr<GateNotifier>> gateStateProvider([](ui::Ref& ref) {
    std::shared_ptr<VersionGateNotifier> verdict = ref.read(versionGateProvider);
    std::shared_ptr<version::WireProtocolRejected> rejected = ref.read(wireProtocolRejectedProvider);
    auto parts = std::make_shared<Follower<GateState>>();
    GateNotifier* notifier = &parts->notifier;
    const auto update = [notifier, verdict, rejected] {
        // Both parts are read afresh whichever source changed; until a verdict exists, a default
        // VersionGate stands in.
        notifier->setValue(GateState{verdict->value().value_or(version::VersionGate{}), rejected->value()});
    };
    update();
    parts->first = verdict->listen([update](const std::optional<version::VersionGate>&) { update(); });
    parts->second = rejected->listen([update](const bool&) { update(); });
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
