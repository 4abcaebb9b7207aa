/*
 * Turns account state changes into a call for each newly appearing user, by comparing a state's
 * session with the one before.
 */
#include "sign_in_reaction.h"

namespace app {

SignInReaction::SignInReaction(const state::AuthState& current, const Listen& listen,
                               std::function<void(const nakama::Session&)> onNewUser)
    : previous_(current.dataSession()), onNewUser_(std::move(onNewUser)) {
    subscription_ = listen([this](const state::AuthState& state) { onState(state); });
}

void SignInReaction::onState(const state::AuthState& state) {
    // previous_ already holds the new session when onNewUser_ runs, so a state change from inside
    // it compares against that one.
    const std::optional<nakama::Session> previous = std::exchange(previous_, state.dataSession());
    if (previous_ && (!previous || previous->userId() != previous_->userId())) onNewUser_(*previous_);
}

}  // namespace app
