/*
 * Connects the party and chat controllers and the social hooks to the account session, the zone
 * session and the game client. Reading the chat provider reads the party provider first, because
 * chat is built on the party controller. Callbacks hold the account and zone controllers weakly
 * and lock them when called, so one that outlives its controller does nothing or answers empty.
 * Both controllers follow the account through followAccount and are signed out when the user
 * leaves.
 */
#include "state/social_providers.h"

#include "base/log.h"
#include "base/qt_scheduler.h"
#include "net/nakama_client_provider.h"
#include "net/v5_config.h"
#include "net/v5_zone_client.h"
#include "services/firebase_auth_service.h"
#include "state/auth_providers.h"
#include "state/zone_session_provider.h"
#include "ui/provider_container.h"

namespace social {

namespace {

base::SystemClock& systemClock() {
    static base::SystemClock clock;
    return clock;
}

base::QtScheduler& uiScheduler() {
    static base::QtScheduler scheduler;
    return scheduler;
}

// A coroutine of its own, so that what it uses lives in its frame.
QCoro::Task<bool> refreshNow(std::weak_ptr<state::AuthController> weakAuth) {
    // The locked pointer stays in the coroutine frame, so the controller cannot be destroyed while
    // the refresh is awaited. A controller that is already gone counts as a failed refresh.
    const auto controller = weakAuth.lock();
    if (!controller) co_return false;
    co_return co_await controller->refreshNow();
}

}  // namespace

nakama::RealtimeEndpoint realtimeEndpoint(const core::DeploymentSettings& settings, int port) {
    // Plain transport needs both conditions. With transport security off and a host that is not
    // loopback, `plain` is false, so the line below is logged and the endpoint still gets TLS.
    const bool plain = !settings.transportSecurity && core::isLoopbackHost(settings.gameServerHost);
    if (!settings.transportSecurity && !plain) {
        base::logLine(QStringLiteral("party"),
                      QStringLiteral("transport security off only for loopback hosts: the realtime socket uses TLS"));
    }
    return {settings.gameServerHost, port, !plain, {}};
}

// The current user is recorded before listening, so the first state for that same user is no
// change. The closure holds the record through a shared pointer, so copies of the callback would
// compare against the same value.
base::Subscription followAccount(state::AuthController& auth, std::function<void()> onLeave) {
    auto lastUser = std::make_shared<QString>(auth.session() ? auth.session()->userId() : QString());
    return auth.listen([lastUser, onLeave = std::move(onLeave)](const state::AuthState& state) {
        // Loading and error states leave the recorded user alone, so a passing state without a
        // session is not taken for a sign-out. The next settled state is compared instead.
        if (state.isLoading() || state.hasError()) return;
        const QString user = state.session ? state.session->userId() : QString();
        // From empty to "a" is a sign-in and "a" to "a" is no change, so neither counts; "a" to
        // "b" and "a" to empty both do.
        const bool left = !lastUser->isEmpty() && user != *lastUser;
        *lastUser = user;
        // Runs after the record is updated, so a state change caused by `onLeave` itself is
        // compared with the new user and does not report the same departure twice.
        if (left) onLeave();
    });
}

const ui::Provider<std::shared_ptr<SocialHooks>> socialHooksProvider([](ui::Ref& ref) {
    auto hooks = std::make_shared<SocialHooks>();
    std::weak_ptr<zone::ZoneSessionController> weakZone = ref.read(app::zoneSessionProvider);
    hooks->characterName = [weakZone] {
        const auto zone = weakZone.lock();
        return zone ? zone::currentCharacterName(zone->stateValue()) : QString();
    };
    hooks->zoneDmBubble = [weakZone](const QString& peerId, const QString& text) {
        const auto zone = weakZone.lock();
        // A connected state does not prove there is a client: disconnect() moves the client out
        // first and sets the idle state only after the farewell. Hence the null check that
        // follows.
        if (!zone || !std::holds_alternative<zone::ZoneSessionConnected>(zone->stateValue())) return;
        if (zone::V5ZoneClient* client = zone->client()) client->sendDmBubble(peerId, text);
    };
    return hooks;
});

const ui::Provider<std::shared_ptr<PartyController>> partyControllerProvider([](ui::Ref& ref) {
    const auto endpoint = realtimeEndpoint(ref.read(app::deploymentSettingsProvider), core::V5Config::nakamaHttpPort());
    const std::shared_ptr<state::AuthController>& auth = ref.read(state::authControllerProvider);
    // Each call builds a new client from the token of the session passed in, while the endpoint
    // was fixed when the provider ran. The second argument is ignored.
    auto connector = [endpoint](const nakama::Session& session, const QString&,
                                nakama::RealtimeClient::Callbacks callbacks) {
        return std::make_shared<nakama::RealtimeClient>(endpoint, session.token(), uiScheduler(), std::move(callbacks));
    };
    std::weak_ptr<state::AuthController> weakAuth = auth;
    auto party = std::make_shared<PartyController>(connector, systemClock(), uiScheduler(), [weakAuth] {
        const auto controller = weakAuth.lock();
        return controller ? controller->session() : std::nullopt;
    });
    // The party controller is handed this subscription, so the callback captures it weakly; a
    // strong capture would let the callback keep its own controller alive.
    party->watchAccount(followAccount(*auth, [weak = std::weak_ptr<PartyController>(party)] {
        if (const auto controller = weak.lock()) controller->signOut();
    }));
    return party;
});

const ui::Provider<std::shared_ptr<ChatController>> chatControllerProvider([](ui::Ref& ref) {
    const std::shared_ptr<PartyController>& party = ref.read(partyControllerProvider);
    const std::shared_ptr<state::AuthController>& auth = ref.read(state::authControllerProvider);
    std::weak_ptr<state::AuthController> weakAuth = auth;
    // The party controller and the client are passed dereferenced, without a share of ownership,
    // so these dependencies do not keep either alive.
    ChatController::Deps deps{
        *party,
        *ref.read(app::nakamaClientProvider),
        [weakAuth] {
            const auto controller = weakAuth.lock();
            return controller ? controller->session() : std::nullopt;
        },
        [weakAuth] { return refreshNow(weakAuth); },
        [] { return core::FirebaseAuthService::instance().isAnonymous(); },
        systemClock()};
    auto chat = std::make_shared<ChatController>(std::move(deps));
    // A line sent into the global room also speaks over the player in the zone, while a zone client exists.
    std::weak_ptr<zone::ZoneSessionController> weakZone = ref.read(app::zoneSessionProvider);
    chat->setZoneChatMirror([weakZone](const QString& text) {
        const auto zone = weakZone.lock();
        // Unlike the direct message bubble, this asks only for a client and does not check for the
        // connected state.
        if (zone::V5ZoneClient* client = zone ? zone->client() : nullptr) client->sendChat(text);
    });
    chat->watchAccount(followAccount(*auth, [weak = std::weak_ptr<ChatController>(chat)] {
        if (const auto controller = weak.lock()) controller->signOut();
    }));
    return chat;
});

}  // namespace social
