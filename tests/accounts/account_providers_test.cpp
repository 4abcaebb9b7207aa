// The providers of the repositories and of the character list, in a provider container over the real
// account controller, the identity-service emulator and the game-server peer.
#include "state/account_providers.h"

#include <gtest/gtest.h>

#include <QCoroTimer>

#include "account_fixture.h"
#include "net/nakama_client_provider.h"
#include "state/auth_providers.h"
#include "ui/provider_container.h"

namespace accounts_test {
namespace {

using game_server_peer::InjectedFailure;
using state::CharactersState;

// Puts a provider container over the fixture's controller and client, so the tests see what the
// providers make of real sign-ins, refreshes and sign-outs.
class AccountProvidersTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the set-up would go on with a controller and client that may never have been
        // built.
        if (IsSkipped() || HasFatalFailure()) return;
        // Borrowed: the fixture owns the controller and the client and outlives the container.
        std::shared_ptr<state::AuthController> controller(controller_.get(), [](state::AuthController*) {});
        // The empty deleter matters: the fixture's unique_ptr already owns the client, and a
        // default deleter would destroy it a second time.
        std::shared_ptr<nakama::NakamaClient> client(client_.get(), [](nakama::NakamaClient*) {});
        container_ = std::make_unique<ui::ProviderContainer>(std::vector<ui::Override>{
            state::authControllerProvider.overrideWithValue(controller),
            app::nakamaClientProvider.overrideWithValue(client)});
    }
    // Drops the container while the borrowed controller and client still exist, since its shared
    // pointers do not keep them alive.
    void TearDown() override { container_.reset(); }

    template <typename T>
    const T& read(const ui::Provider<T>& provider) {
        return container_->read(provider);
    }

    /// Spins the loop until the character listing is over.
    CharactersState listed() {
        // The provider is read again on every turn rather than held by reference, because a
        // session refresh during the wait can replace what stands behind it.
        QCoro::waitFor([this]() -> QCoro::Task<> {
            while (read(state::charactersProvider)->state().value().kind == CharactersState::Kind::Loading)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }());
        // Returned by value, so a caller's copy stays as it was when the container later rebuilds
        // the provider.
        return read(state::charactersProvider)->state().value();
    }

    // A listing that ended in error records a test failure and gives an empty list. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    QStringList listedNames() {
        const CharactersState state = listed();
        EXPECT_EQ(state.kind, CharactersState::Kind::Data);
        QStringList names;
        if (state.listing)
            for (const auto& character : state.listing->characters) names << character.name();
        return names;
    }

    std::unique_ptr<ui::ProviderContainer> container_;
};

TEST_F(AccountProvidersTest, signedOutThereAreNoRepositoriesAndAnEmptyListing) {
    EXPECT_EQ(read(state::characterRepositoryProvider), nullptr);
    EXPECT_EQ(read(state::expeditionRepositoryProvider), nullptr);
    EXPECT_EQ(read(state::controlSettingsRepositoryProvider(QStringLiteral("c1"))), nullptr);
    const CharactersState state = listed();
    ASSERT_EQ(state.kind, CharactersState::Kind::Data);
    EXPECT_TRUE(state.listing->characters.isEmpty());
    EXPECT_EQ(state.listing->slotsUsed, 0);
    EXPECT_EQ(state.listing->slotsMax, 5);
    // The empty listing with its 5 slots is made locally: without a session the server is not
    // asked.
    EXPECT_EQ(callsTo("character_list"), 0u);
}

TEST_F(AccountProvidersTest, everySessionValueBuildsNewRepositoriesAndSignOutLeavesNone) {
    std::vector<std::shared_ptr<const state::CharacterRepository>> seen;
    // Collects each new value of the provider. The null it holds before sign-up is not reported,
    // which is why the first entry expected below is the signed-in repository.
    const auto watching = container_->watch(state::characterRepositoryProvider,
                                            [&](const auto& repository) { seen.push_back(repository); });
    signUp();
    // Copies the shared pointer, which keeps the first repository alive. Its address therefore
    // cannot be reused by the one built after the refresh, and comparing the two pointers is
    // meaningful.
    const auto signedIn = read(state::characterRepositoryProvider);
    ASSERT_NE(signedIn, nullptr);
    EXPECT_EQ(signedIn->session(), *controller_->session());
    ASSERT_NE(read(state::expeditionRepositoryProvider), nullptr);
    const auto settings = read(state::controlSettingsRepositoryProvider(QStringLiteral("c1")));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->characterId(), QStringLiteral("c1"));
    // Compares addresses: the same character id must give the very same provider object, not just
    // an equal one, or each call would start a separate entry.
    EXPECT_EQ(&state::controlSettingsRepositoryProvider(QStringLiteral("c1")),
              &state::controlSettingsRepositoryProvider(QStringLiteral("c1")));
    EXPECT_EQ(read(state::controlSettingsRepositoryProvider(QStringLiteral("c2")))->characterId(),
              QStringLiteral("c2"));

    // Controller and peer share this clock, so the refresh takes place one second after the
    // sign-in.
    clock_.advance(1000);
    ASSERT_TRUE(runTask(controller_->refreshNow()));
    const auto refreshed = read(state::characterRepositoryProvider);
    ASSERT_NE(refreshed, nullptr);
    EXPECT_NE(refreshed, signedIn);
    EXPECT_EQ(refreshed->session(), *controller_->session());
    // The per-character settings repository is rebuilt too, although its id is still c1, because
    // it depends on the session.
    EXPECT_NE(read(state::controlSettingsRepositoryProvider(QStringLiteral("c1"))), settings);

    runTask(controller_->logout());
    EXPECT_EQ(read(state::characterRepositoryProvider), nullptr);
    EXPECT_EQ(read(state::expeditionRepositoryProvider), nullptr);
    EXPECT_EQ(read(state::controlSettingsRepositoryProvider(QStringLiteral("c1"))), nullptr);
    // Loading and error states keep the session value: one repository per sign-in, refresh and sign-out.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], signedIn);
    EXPECT_EQ(seen[1], refreshed);
    EXPECT_EQ(seen[2], nullptr);
}

TEST_F(AccountProvidersTest, theListingFollowsTheRepositoryAndInvalidation) {
    EXPECT_TRUE(listedNames().isEmpty());
    signUp();
    EXPECT_TRUE(listedNames().isEmpty());
    ASSERT_TRUE(runTask(read(state::characterRepositoryProvider)
                            ->create(character::CharacterGender::female, QStringLiteral("Aria"))));
    EXPECT_TRUE(listedNames().isEmpty()) << "kept until invalidated";
    // Creating a character leaves the session as it was, so nothing rebuilds the listing by
    // itself; the caller has to invalidate it.
    container_->invalidate(state::charactersProvider);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Aria")});

    runTask(controller_->logout());
    // No invalidation is needed here: the sign-out turns the repository to null and the listing
    // follows it.
    EXPECT_TRUE(listedNames().isEmpty());
}

TEST_F(AccountProvidersTest, aFailedListingRefreshesTheSessionAndRetriesOnce) {
    signUp();
    ASSERT_TRUE(runTask(read(state::characterRepositoryProvider)
                            ->create(character::CharacterGender::male, QStringLiteral("Bram"))));
    const auto before = *controller_->session();
    clock_.advance(1000);
    // Forgets the calls made by sign-up and creation, so the counts below cover only the
    // invalidated listing.
    peer_.clearCalls();
    // Fails one call only. The listing meets status 16, refreshes the session and asks again,
    // which then succeeds: two character_list calls and one SessionRefresh.
    peer_.inject("character_list", InjectedFailure::status(16));
    container_->invalidate(state::charactersProvider);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Bram")});
    EXPECT_NE(*controller_->session(), before);
    EXPECT_EQ(callsTo("SessionRefresh"), 1u);
    EXPECT_EQ(callsTo("character_list"), 2u);
}

TEST_F(AccountProvidersTest, aListingThatKeepsFailingStopsAfterOneRetry) {
    signUp();
    clock_.advance(1000);
    peer_.clearCalls();
    // With -1 the failure does not wear off after one call, so the retry meets it as well.
    peer_.inject("character_list", InjectedFailure::status(14, "down"), -1);
    container_->invalidate(state::charactersProvider);
    const CharactersState state = listed();
    ASSERT_EQ(state.kind, CharactersState::Kind::Error);
    EXPECT_TRUE(state.failure->is(nakama::StatusCode::unavailable));
    // The refresh replaced the repository; that rebuild neither lists again nor refreshes again.
    for (int i = 0; i < 20; ++i) QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(5)));
    // The loop above leaves at least 100 ms (20 waits of 5 ms) for a further refresh or listing to
    // show up before the calls are counted.
    EXPECT_EQ(callsTo("SessionRefresh"), 1u);
    EXPECT_EQ(callsTo("character_list"), 2u);
}

TEST_F(AccountProvidersTest, aFailedRefreshLeavesTheFirstFailure) {
    signUp();
    peer_.clearCalls();
    peer_.inject("character_list", InjectedFailure::status(14, "first"));
    // With the refresh failing too, there is no new session to retry with. The listing stops after
    // one call and keeps its own error, "first", rather than the refresh's.
    peer_.inject("SessionRefresh", InjectedFailure::status(16));
    container_->invalidate(state::charactersProvider);
    const CharactersState state = listed();
    ASSERT_EQ(state.kind, CharactersState::Kind::Error);
    EXPECT_EQ(state.failure->message, QStringLiteral("first"));
    EXPECT_EQ(callsTo("character_list"), 1u);
}

}  // namespace
}  // namespace accounts_test
