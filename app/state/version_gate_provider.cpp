/*
 * Keeps one gate notifier in step with the account's session. Each changed session value starts a
 * check, and its result is published only if no newer check has started meanwhile.
 */
#include "state/version_gate_provider.h"

#include "net/nakama_client_provider.h"
#include "state/auth_providers.h"
#include "state/version_gate_check.h"
#include "ui/provider_container.h"

namespace app {

namespace {

/// The gate's notifier with what keeps it current.
struct GateSource {
    VersionGateNotifier gate{std::nullopt};
    base::Subscription authListener;
    // The outer level is empty until a check has started; an inner none means the check ran
    // without a session. The first signed-out state therefore still gets its check.
    std::optional<std::optional<nakama::Session>> checkedSession;
    int generation = 0;
};

QCoro::Task<> check(std::weak_ptr<GateSource> weak, int generation, std::shared_ptr<nakama::NakamaClient> client,
                    std::optional<nakama::Session> session) {
    const version::VersionGate result = co_await version::checkVersionGate(*client, std::move(session));
    const auto source = weak.lock();
    // If check 1 is still waiting when a new session starts check 2, the late result of check 1
    // finds generation 2 and is dropped.
    if (!source || source->generation != generation) co_return;
    source->gate.setValue(result);
}

void onSession(const std::shared_ptr<GateSource>& source, const std::shared_ptr<nakama::NakamaClient>& client,
               const std::optional<nakama::Session>& session) {
    if (source->checkedSession && *source->checkedSession == session) return;
    // Recorded before the check ends, so a repeated state with an equal session starts no second
    // one, even after a failed call.
    source->checkedSession = session;
    check(source, ++source->generation, client, session);
}

}  // namespace

const ui::Provider<std::shared_ptr<VersionGateNotifier>> versionGateProvider([](ui::Ref& ref) {
    auto source = std::make_shared<GateSource>();
    std::shared_ptr<nakama::NakamaClient> client = ref.read(nakamaClientProvider);
    const std::shared_ptr<state::AuthController>& auth = ref.read(state::authControllerProvider);
    std::weak_ptr<GateSource> weak = source;
    source->authListener = auth->listen([weak, client](const state::AuthState& state) {
        if (const auto live = weak.lock()) onSession(live, client, state.session);
    });
    onSession(source, client, auth->state().value().session);
    // This pointer leads to the gate but owns the whole source, so holding the notifier also keeps
    // the account subscription alive.
    return std::shared_ptr<VersionGateNotifier>(source, &source->gate);
});

}  // namespace app
