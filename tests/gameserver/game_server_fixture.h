#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "base/manual_clock.h"
#include "game_server/game_server_peer.h"
#include "nakama/nakama_client.h"

namespace gameserver_test {

namespace detail {
template <typename T>
QCoro::Task<> finish(QCoro::Task<T> task, std::optional<T>& out, bool& done, QEventLoop& loop) {
    out.emplace(co_await std::move(task));
    done = true;
    loop.quit();
}
}  // namespace detail

/// Runs a task to its end, spinning the event loop meanwhile (the calls resume through it).
template <typename T>
T run(QCoro::Task<T>&& task) {
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    auto finishing = detail::finish(std::move(task), result, done, loop);
    if (!done) loop.exec();
    return std::move(*result);
}
inline void run(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

/// A game-server peer on loopback, a client of it without transport security, and a manual clock
/// for the client's logic (its wall time starts at the real time, as the peer's tokens do).
class GameServerTest : public ::testing::Test {
protected:
    explicit GameServerTest(game_server_peer::PeerConfig config = {});
    void SetUp() override;

    /// Signs `customId` in with an identity token of the emulator and returns the session.
    nakama::Session signIn(const std::string& customId = "player-one-uid");
    /// The session of a fresh account (its user id is in the session).
    nakama::Session& session() { return *session_; }
    /// Moves the client's wall clock to the moment the session expires.
    void expireSession();

    std::string identityToken(const std::string& customId) const;

    game_server_peer::GameServerPeer peer_;
    std::unique_ptr<nakama::NakamaClient> client_;
    base::ManualClock clock_;
    std::optional<nakama::Session> session_;
};

}  // namespace gameserver_test
