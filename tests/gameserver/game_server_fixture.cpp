/*
 * Starts the peer, connects a client to its port and signs in a first player before each test body
 * runs. The peer's configuration and the identity tokens carry the same project id, so change both
 * together.
 */
#include "game_server_fixture.h"

#include <QDateTime>
#include <cstdlib>

namespace gameserver_test {

namespace {
// Overrides any project id the test's own configuration brings.
game_server_peer::PeerConfig withProject(game_server_peer::PeerConfig config) {
    config.identityProjectId = "virnak-test";
    return config;
}
}  // namespace

GameServerTest::GameServerTest(game_server_peer::PeerConfig config)
    : peer_(withProject(std::move(config))), clock_(QDateTime::currentMSecsSinceEpoch()) {}

void GameServerTest::SetUp() {
    ASSERT_TRUE(peer_.start());
    client_ = std::make_unique<nakama::NakamaClient>(nakama::GameServerEndpoint{
        QStringLiteral("127.0.0.1"), peer_.port(), QString::fromStdString(peer_.config().serverKey), false});
    session_ = signIn();
}

std::string GameServerTest::identityToken(const std::string& customId) const {
    const auto expiry = QDateTime::currentSecsSinceEpoch() + 3600;
    return game_server_peer::GameServerPeer::unsignedIdentityToken(customId, "virnak-test", expiry);
}

nakama::Session GameServerTest::signIn(const std::string& customId) {
    const auto result = run(client_->authenticateCustom(
        QString::fromStdString(customId), true,
        {{QStringLiteral("id_token"), QString::fromStdString(identityToken(customId))}}));
    if (!result) {
        ADD_FAILURE() << "sign-in failed: " << result.failure().text().toStdString();
        // There is no session to return, and ASSERT macros cannot be used in a function that
        // returns a value.
        std::abort();
    }
    return *result;
}

// The expiry is in seconds and the clock in milliseconds. Only the client's clock moves; the peer
// does not get it.
void GameServerTest::expireSession() { clock_.setWallMs(session_->expireTime() * 1000); }

}  // namespace gameserver_test
