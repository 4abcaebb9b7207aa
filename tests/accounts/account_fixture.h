#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QUuid>
#include <memory>

#include "base/manual_clock.h"
#include "engine/binary_messenger.h"
#include "firebase_auth_channel.h"
#include "firebase_core_channel.h"
#include "game_server/game_server_peer.h"
#include "nakama/nakama_client.h"
#include "run_task.h"
#include "secure_storage_channel.h"
#include "services/channel_key_value_store.h"
#include "services/firebase_auth_service.h"
#include "services/firebase_core.h"
#include "state/auth_controller.h"
#include "state/token_store.h"
#include "storage/in_memory_key_value_store.h"
#include "support/required_service.h"

namespace accounts_test {

using testing_support::runTask;

inline const QString kPassword = QStringLiteral("correct-horse-9");

inline QString uniqueEmail() {
    return QStringLiteral("player-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128));
}

/// The account layer on real peers: the identity-service emulator (VIRNAK_TEST_AUTH_EMULATOR) and
/// the game-server test peer on loopback, whose clock is the test's manual clock. The application
/// side reaches the identity and secure-storage plug-ins over a messenger pair, as in the running
/// program. Sessions last 90 minutes: 59 and 61 minutes before expiry both lie within the hour the
/// emulator's ID tokens live (the peer checks them against the same clock).
class AccountTest : public testing::Test {
protected:
    static constexpr std::int64_t kSessionLifetimeSec = 90 * 60;

    /// `zoneUdpAddr`: the zone server the game server's enter tickets point at.
    explicit AccountTest(std::string zoneUdpAddr = "127.0.0.1:0")
        : clock_(QDateTime::currentMSecsSinceEpoch()), peer_(peerConfig(clock_, std::move(zoneUdpAddr))) {}

    void SetUp() override {
        const QByteArray address = qgetenv("VIRNAK_TEST_AUTH_EMULATOR");
        VIRNAK_REQUIRE_SERVICE(!address.isEmpty(), "VIRNAK_TEST_AUTH_EMULATOR is not set");
        identityEndpoint_ = QUrl(QStringLiteral("http://") + QString::fromLatin1(address));
        ASSERT_TRUE(peer_.start());
        client_ = std::make_unique<nakama::NakamaClient>(
            nakama::GameServerEndpoint{QStringLiteral("127.0.0.1"), peer_.port(),
                                       QString::fromStdString(peer_.config().serverKey), false});
        secure_storage_plugin::serveSecureStorage(pair_.platform(), secureStore());
        startRun();
    }

    /// A new run of the application on the same secure storage: the identity plug-ins set up
    /// again (taking up the user kept by the last run) and a new controller.
    void startRun(bool launchCredentialsGiven = false) {
        controller_.reset();
        firebase_ = std::make_unique<core::FirebaseAuthService>();
        host_ = std::make_unique<firebase_plugins::IdentityHost>(secureStore(), clock_);
        firebase_plugins::serveFirebaseCore(pair_.platform(), *host_);
        firebase_plugins::serveFirebaseAuth(pair_.platform(), *host_);
        core::DeploymentSettings settings;
        settings.identityEndpoint = identityEndpoint_;
        settings.identityApiKey = QStringLiteral("test-api-key");
        settings.identityProjectId = QStringLiteral("demo-virnak");
        runTask(core::initializeFirebase(settings, pair_.app(), *firebase_));
        ASSERT_TRUE(firebase_->isInitialized());
        identity_ = host_->client();
        controller_ = std::make_unique<state::AuthController>(*client_, *firebase_, appStore_, clock_,
                                                              launchCredentialsGiven, timeouts());
    }

    static state::AuthTimeouts timeouts() { return {2000, 2000, 2000}; }
    /// The secure storage the plug-ins serve: in memory unless a case says otherwise.
    virtual storage::KeyValueStore& secureStore() { return store_; }

    /// Signs a new e-mail user up through the controller and returns the e-mail.
    QString signUp(const QString& displayName = QStringLiteral("Ann")) {
        const QString email = uniqueEmail();
        runTask(controller_->signUpEmail(displayName, email, kPassword));
        EXPECT_TRUE(controller_->session()) << "sign-up did not yield a session";
        return email;
    }

    std::optional<QString> stored(const char* key) const {
        const auto& contents = store_.contents();
        if (!contents.contains(QString::fromLatin1(key))) return std::nullopt;
        return contents.value(QString::fromLatin1(key));
    }
    bool nothingStored() const { return store_.contents().isEmpty(); }
    std::size_t callsTo(const char* method) const { return peer_.callsTo(method).size(); }

    base::ManualClock clock_;
    game_server_peer::GameServerPeer peer_;
    storage::InMemoryKeyValueStore store_;
    engine::MessengerPair pair_;
    /// The application's side of the secure-storage plug-in.
    core::ChannelKeyValueStore appStore_{&pair_.app()};
    QUrl identityEndpoint_;
    std::unique_ptr<nakama::NakamaClient> client_;
    std::unique_ptr<firebase_plugins::IdentityHost> host_;
    std::unique_ptr<core::FirebaseAuthService> firebase_;
    /// The plug-ins' identity client, for set-ups the application never makes (guests).
    identity::IdentityClient* identity_ = nullptr;
    std::unique_ptr<state::AuthController> controller_;

private:
    static game_server_peer::PeerConfig peerConfig(base::ManualClock& clock, std::string zoneUdpAddr) {
        game_server_peer::PeerConfig config;
        config.zoneUdpAddr = std::move(zoneUdpAddr);
        config.identityProjectId = "demo-virnak";
        config.sessionLifetimeSec = kSessionLifetimeSec;
        config.nowMs = [&clock] { return clock.nowMs(); };
        return config;
    }
};

}  // namespace accounts_test
