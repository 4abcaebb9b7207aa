/*
 * Returns a usable session, refreshing at most once per call.
 */
#include "state/fresh_session.h"

namespace social {

QCoro::Task<std::optional<nakama::Session>> freshSession(
    std::function<std::optional<nakama::Session>()> currentSession, std::function<QCoro::Task<bool>()> refreshNow,
    const base::Clock& clock) {
    std::optional<nakama::Session> session = currentSession();
    if (!session || !session->isExpired(clock.nowMs())) co_return session;
    if (!co_await refreshNow()) co_return std::nullopt;
    // The refresh reports only success, so the session is read again; it is none if the player
    // signed out meanwhile.
    co_return currentSession();
}

}  // namespace social
