// The game-server peer as the stack's game server answers for what players see of each other and of
// their progress: the user name an account goes by (the character it last entered), a user name or
// character name another player goes by refused, the progression the zone server keeps through its
// service call, and a version check told to answer one status to everybody.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "base/json.h"
#include "game_server_fixture.h"
#include "progress_reporter.h"
#include "support/await_events.h"

namespace gameserver_test {
namespace {

using base::json::Json;

/// Waits in real time for `done` (the peer answers on threads of its own), up to the shared ceiling.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < testing_support::kEventCeilingMs) QThread::msleep(5);
    return done();
}

class PeerAccountsTest : public GameServerTest {
protected:
    /// Creates a character for `session` and returns its id.
    std::string create(const nakama::Session& s, const std::string& name) {
        const auto created = call(s, "character_create", Json{{"name", name}, {"gender", "female"}});
        EXPECT_TRUE(created) << name;
        return created ? base::json::readString(*created, "id").value_or("") : std::string();
    }
    std::optional<Json> call(const nakama::Session& s, const char* id, const Json& payload) {
        const auto reply = run(client_->rpc(s, QString::fromLatin1(id), QString::fromStdString(base::json::dump(payload))));
        if (!reply) {
            lastFailure = reply.failure();
            return std::nullopt;
        }
        return base::json::parse(reply->value_or(QStringLiteral("{}")).toStdString());
    }
    QString usernameOf(const nakama::Session& s) {
        const auto account = run(client_->getAccount(s));
        return account ? account->username : QString();
    }
    std::optional<nakama::Failure> lastFailure;
};

TEST_F(PeerAccountsTest, anAccountGoesByTheCharacterItEnteredLast) {
    const std::string first = create(session(), "Hunter");
    EXPECT_EQ(usernameOf(session()), QStringLiteral("Hunter")) << "named after its first character at once";
    const std::string second = create(session(), "Kestrel");
    EXPECT_EQ(usernameOf(session()), QStringLiteral("Hunter"));
    ASSERT_TRUE(call(session(), "character_enter", Json{{"id", second}}));
    EXPECT_EQ(usernameOf(session()), QStringLiteral("Kestrel"));
    ASSERT_TRUE(call(session(), "character_enter", Json{{"id", first}}));
    EXPECT_EQ(usernameOf(session()), QStringLiteral("Hunter"));
}

TEST_F(PeerAccountsTest, aNameAnotherPlayerGoesByIsRefused) {
    create(session(), "Hunter");
    const nakama::Session other = signIn("player-two-uid");
    create(other, "Ranger");

    struct Case {
        const char* username;
        bool accepted;
    };
    const Case cases[] = {
        {"Hunter", false},  // the other account's user name
        {"hunter", false},  // in any letter case
        {"Ranger", true},   // its own
        {"Nightjar", true},
    };
    for (const Case& c : cases) {
        nakama::AccountUpdate update;
        update.username = QString::fromLatin1(c.username);
        const auto result = run(client_->updateAccount(other, update));
        EXPECT_EQ(bool(result), c.accepted) << c.username;
        if (!c.accepted && !result) {
            EXPECT_TRUE(result.failure().is(nakama::StatusCode::alreadyExists)) << c.username;
            EXPECT_EQ(result.failure().message, QStringLiteral("Username is already in use.")) << c.username;
        }
    }
    EXPECT_EQ(usernameOf(other), QStringLiteral("Nightjar"));

    // Nor may a user name be one the other player will go by when entering a character of it, or a
    // character take the name another account goes by.
    create(session(), "Wren");
    nakama::AccountUpdate update;
    update.username = QStringLiteral("Wren");
    EXPECT_FALSE(run(client_->updateAccount(other, update)));
    EXPECT_FALSE(call(session(), "character_create", Json{{"name", "Nightjar"}, {"gender", "male"}}));
    ASSERT_TRUE(lastFailure);
    EXPECT_TRUE(lastFailure->is(nakama::StatusCode::alreadyExists));
}

TEST_F(PeerAccountsTest, theZoneServerKeepsProgressionWithTheServerKeyAndAPlayerCannot) {
    const std::string id = create(session(), "Hunter");
    const std::string userId = session().userId().toStdString();
    zonepeer::ProgressReporter reporter("127.0.0.1:" + std::to_string(peer_.port()),
                                        QString::fromStdString(peer_.config().serverKey));
    const auto stored = [&] {
        const auto object = peer_.object("character_progression", id, userId);
        return object ? base::json::parse(object->value) : std::nullopt;
    };
    const auto waitForLevel = [&](int level) {
        return waitUntil([&] {
            const auto value = stored();
            return value && base::json::readInt(*value, "lv") == level;
        });
    };

    reporter.report({session().userId(), QString::fromStdString(id), 3, 6000});
    ASSERT_TRUE(waitForLevel(3));
    const Json first = *stored();
    EXPECT_EQ(base::json::readInt(first, "total_xp"), 6000);
    const Json* reached = base::json::readObject(first, "reached_at");
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(base::json::readInt(*reached, "2") && base::json::readInt(*reached, "3"));
    EXPECT_FALSE(base::json::readInt(*reached, "1"));

    // A later level keeps the moments already known.
    reporter.report({session().userId(), QString::fromStdString(id), 4, 12000});
    ASSERT_TRUE(waitForLevel(4));
    const Json second = *stored();
    const Json* later = base::json::readObject(second, "reached_at");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(base::json::readInt(*later, "3"), base::json::readInt(*reached, "3"));
    EXPECT_TRUE(base::json::readInt(*later, "4"));

    // A player's own session cannot call the zone server's function.
    EXPECT_FALSE(call(session(), "zone_progress",
                      Json{{"user_id", userId}, {"character_id", id}, {"lv", 99}, {"total_xp", 1}}));
    EXPECT_EQ(base::json::readInt(*stored(), "lv"), 4);
}

TEST_F(PeerAccountsTest, aBootStatusSetIsEveryClientsWhateverItsNumber) {
    const auto status = [&] {
        const auto reply = call(session(), "boot_check", Json{{"compat", 999999}});
        return reply ? base::json::readString(*reply, "status").value_or("") : std::string();
    };
    EXPECT_EQ(status(), "ok");
    game_server_peer::BootCheckPolicy policy;
    policy.status = "force_update";
    peer_.setBootCheck(policy);
    EXPECT_EQ(status(), "force_update");
}

}  // namespace
}  // namespace gameserver_test
