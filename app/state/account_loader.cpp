/*
 * Keeps the account in step with the controller's session: the constructor, invalidate() and each
 * controller change start load(), which publishes Loading, waits for the game server and then
 * publishes Data or Error. Starting a load expires the guard of the one before it, so a late
 * answer is dropped.
 */
#include "state/account_loader.h"

namespace state {

namespace {

// Two absent accounts are equal; an absent one differs from a present one.
bool sameAccount(const std::optional<nakama::Account>& a, const std::optional<nakama::Account>& b) {
    if (!a || !b) return !a && !b;
    return a->userId == b->userId && a->username == b->username && a->displayName == b->displayName &&
           a->customId == b->customId && a->email == b->email && a->avatarUrl == b->avatarUrl &&
           a->langTag == b->langTag && a->location == b->location && a->timezone == b->timezone;
}

}  // namespace

bool AccountState::operator==(const AccountState& other) const {
    return kind == other.kind && sameAccount(account, other.account) && error == other.error;
}

AccountLoader::AccountLoader(nakama::NakamaClient& client, AuthController& controller, std::int64_t timeoutMs)
    : client_(client), controller_(controller), timeoutMs_(timeoutMs) {
    subscription_ = controller_.listen([this](const AuthState& state) { load(state.session); });
    load(controller_.state().value().session);
}

void AccountLoader::invalidate() {
    load(controller_.state().value().session);
}

QCoro::Task<> AccountLoader::load(std::optional<nakama::Session> session) {
    // Comes before the session check, so that signing out also drops an answer still under way.
    generation_.invalidate();
    const auto guard = generation_.guard();
    if (!session) {
        state_.setValue({AccountState::Kind::Data, std::nullopt, {}});
        co_return;
    }
    // The account read before stays in the value during Loading and Error.
    state_.setValue({AccountState::Kind::Loading, state_.value().account, {}});
    const auto account = co_await client_.getAccount(*session, nakama::withDeadline(timeoutMs_));
    if (!guard) co_return;
    if (!account) {
        state_.setValue(
            {AccountState::Kind::Error, state_.value().account, toAuthError(account.failure()).text});
        co_return;
    }
    state_.setValue({AccountState::Kind::Data, account.value(), {}});
}

}  // namespace state
