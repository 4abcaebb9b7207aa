/*
 * Derives what depends on the signed-in session from one provider: the repositories watch
 * currentSessionProvider and are built again, or become null, once it is invalidated. A follower
 * that listens to the account controller does the invalidating when the session differs from the
 * last one. The characters listing builds on its repository and, through a shared slot, survives
 * the session refresh that it starts itself.
 */
#include "state/account_providers.h"

#include "game_data/world_metrics.h"
#include "net/nakama_client_provider.h"
#include "state/auth_providers.h"
#include "state/game_server_providers.h"
#include "ui/provider_container.h"

namespace state {

namespace {

const base::Clock& systemClock() {
    static const base::SystemClock clock;
    return clock;
}

int levelFromXp(std::int64_t xp) { return core::XpCurve::instance().lvFromXp(xp); }

/// Keeps currentSessionProvider in step with the account controller: invalidates it whenever the
/// controller's session value changes.
struct SessionFollower {
    std::optional<nakama::Session> last;
    base::Subscription subscription;
};

const ui::Provider<std::shared_ptr<SessionFollower>> sessionFollowerProvider([](ui::Ref& ref) {
    const std::shared_ptr<AuthController>& auth = ref.read(authControllerProvider);
    auto follower = std::make_shared<SessionFollower>();
    follower->last = auth->state().value().session;
    ui::ProviderContainer* container = &ref.container();
    // Capturing the shared pointer instead would make the follower own itself through its
    // subscription and never be freed.
    SessionFollower* self = follower.get();  // the subscription lives inside the follower
    follower->subscription = auth->listen([container, self](const AuthState& state) {
        // Loading and failed states carry the former session along, so a sign-in that is merely
        // running does not rebuild the repositories.
        if (state.session == self->last) return;
        self->last = state.session;
        container->invalidate(currentSessionProvider);
    });
    return follower;
});

/// What the characters provider's computations share across rebuilds: the current repository (read
/// again after a refresh) and the computation whose refresh is running.
struct CharactersSlot {
    std::shared_ptr<const CharacterRepository> repository;
    std::shared_ptr<CharactersListing> current;
};

const ui::Provider<std::shared_ptr<CharactersSlot>> charactersSlotProvider(
    [](ui::Ref&) { return std::make_shared<CharactersSlot>(); });

// Coroutines of their own, so that what they use lives in their frames.
QCoro::Task<bool> refreshSession(std::weak_ptr<AuthController> weakAuth) {
    // The locked pointer keeps the controller alive until refreshNow() ends; a controller already
    // gone counts as a failed refresh.
    const auto controller = weakAuth.lock();
    if (!controller) co_return false;
    co_return co_await controller->refreshNow();
}

}  // namespace

const ui::Provider<std::optional<nakama::Session>> currentSessionProvider([](ui::Ref& ref) {
    // Read only for its effect: creating the follower starts the listening that later invalidates
    // this provider.
    ref.read(sessionFollowerProvider);
    return ref.read(authControllerProvider)->state().value().session;
});

const ui::Provider<std::shared_ptr<const CharacterRepository>> characterRepositoryProvider(
    [](ui::Ref& ref) -> std::shared_ptr<const CharacterRepository> {
        const std::optional<nakama::Session>& session = ref.watch(currentSessionProvider);
        if (!session) return nullptr;
        return std::make_shared<const CharacterRepository>(*ref.read(app::nakamaClientProvider), *session,
                                                           systemClock(), levelFromXp);
    });

const ui::Provider<std::shared_ptr<const ExpeditionRepository>> expeditionRepositoryProvider(
    [](ui::Ref& ref) -> std::shared_ptr<const ExpeditionRepository> {
        const std::optional<nakama::Session>& session = ref.watch(currentSessionProvider);
        if (!session) return nullptr;
        return std::make_shared<const ExpeditionRepository>(*ref.read(app::nakamaClientProvider), *session,
                                                            systemClock());
    });

// When a listing's own refresh turns session A into B, the follower invalidates the session, the
// repository is replaced and this function runs again; refreshing() is still true, so the same
// listing is returned instead of a second one with a retry of its own.
const ui::Provider<std::shared_ptr<CharactersListing>> charactersProvider([](ui::Ref& ref) {
    const std::shared_ptr<CharactersSlot>& slot = ref.read(charactersSlotProvider);
    // Stored before the early return below, so that the running listing finds the new repository
    // through its reader.
    slot->repository = ref.watch(characterRepositoryProvider);
    // The repository was replaced by the running computation's own refresh: it reads it again itself.
    if (slot->current && slot->current->refreshing()) return slot->current;
    // Weak, because the slot owns the listing: a reader kept there with a strong pointer would
    // form a cycle.
    std::weak_ptr<CharactersSlot> weakSlot = slot;
    CharacterRepositoryReader reader = [weakSlot]() -> std::shared_ptr<const CharacterRepository> {
        const auto live = weakSlot.lock();
        return live ? live->repository : nullptr;
    };
    std::weak_ptr<AuthController> weakAuth = ref.read(authControllerProvider);
    slot->current = CharactersListing::start(std::move(reader), [weakAuth] { return refreshSession(weakAuth); });
    return slot->current;
});

const ui::ProviderFamily<QString, std::shared_ptr<const ControlSettingsRepository>> controlSettingsRepositoryProvider(
    [](ui::Ref& ref, const QString& characterId) -> std::shared_ptr<const ControlSettingsRepository> {
        const std::optional<nakama::Session>& session = ref.watch(currentSessionProvider);
        if (!session) return nullptr;
        return std::make_shared<const ControlSettingsRepository>(*ref.read(app::nakamaClientProvider), *session,
                                                                 systemClock(), characterId,
                                                                 ref.read(app::settingsWriteQueueProvider));
    });

}  // namespace state
