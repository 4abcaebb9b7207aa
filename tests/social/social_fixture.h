#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_server_fixture.h"
#include "state/chat_controller.h"
#include "state/party_controller.h"
#include "support/await_events.h"

namespace social_test {

using gameserver_test::run;

/// Turns the event loop until `done` holds or `ms` of real time have passed; true when it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = testing_support::kEventCeilingMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        testing_support::awaitEvents();
    }
    return true;
}

/// Turns the event loop for a while (to show that something does not happen).
inline void settle(int ms = 150) {
    waitUntil([] { return false; }, ms);
}

/// One signed-in player with its own party and chat controllers on the peer's realtime socket.
struct Player {
    std::optional<nakama::Session> session;
    std::unique_ptr<social::PartyController> party;
    std::unique_ptr<social::ChatController> chat;
    bool guest = false;
    int level = 0;
    std::vector<QString> mirrored;
    std::vector<QString> instanceKeys;

    const social::ChatState& chatState() const { return chat->state().value(); }
    const social::ChatChannelState& room(social::GroupChannel channel) const { return chatState().channelOf(channel); }
    QStringList texts(social::GroupChannel channel) const {
        QStringList list;
        for (const social::ChatLine& line : room(channel).messages) list.append(line.text);
        return list;
    }
};

/// The game-server peer with its realtime socket on loopback (plain), and two players on it. The
/// controllers run on the fixture's manual clock; the network on the real event loop.
class SocialTest : public gameserver_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        ASSERT_TRUE(peer_.startRealtime());
        setUpPlayer(alice, "alice-identity-uid");
        setUpPlayer(bob, "bob-identity-uid");
    }

    void TearDown() override {
        for (Player* player : {&alice, &bob}) {
            player->chat.reset();
            player->party.reset();
        }
        settle(20);
    }

    nakama::RealtimeEndpoint endpoint() const {
        return {QStringLiteral("127.0.0.1"), peer_.realtimePort(), false, {}};
    }

    void setUpPlayer(Player& player, const std::string& customId) {
        player.session = signIn(customId);
        auto connector = [this, &player](const nakama::Session& session, const QString& key,
                                         nakama::RealtimeClient::Callbacks callbacks) {
            player.instanceKeys.push_back(key);
            return std::make_shared<nakama::RealtimeClient>(endpoint(), session.token(), clock_, std::move(callbacks));
        };
        player.party = std::make_unique<social::PartyController>(connector, clock_, clock_,
                                                                 [&player] { return player.session; });
        social::ChatController::Deps deps{*player.party,
                                          *client_,
                                          [&player] { return player.session; },
                                          []() -> QCoro::Task<bool> { co_return false; },
                                          [&player] { return player.guest; },
                                          clock_};
        player.chat = std::make_unique<social::ChatController>(std::move(deps));
        player.chat->setZoneChatMirror([&player](const QString& text) { player.mirrored.push_back(text); });
        player.chat->setPlayerLevelSource([&player] { return player.level; });
    }

    /// Attaches the player's chat as the game page does, once its socket is open.
    void attach(Player& player) {
        player.party->ensureSocket(*player.session);
        player.chat->attach(*player.session);
        ASSERT_TRUE(waitUntil([&] { return player.party->socket() && player.party->socket()->isConnected(); }));
    }

    void join(Player& player, social::GroupChannel room) {
        run(player.chat->ensureJoined(room));
        ASSERT_TRUE(player.room(room).joined);
    }

    /// Sends and moves the clock past the room's spacing, so the next send is not held back.
    std::optional<bool> send(Player& player, social::GroupChannel room, const QString& text) {
        const auto result = run(player.chat->send(room, text));
        clock_.advance(social::ChatController::kSendSpacingMs);
        return result;
    }

    std::string userId(const Player& player) const { return player.session->userId().toStdString(); }

    Player alice;
    Player bob;
};

}  // namespace social_test
