// The identity client against the service's local emulator (VIRNAK_TEST_AUTH_EMULATOR, started by
// scripts/test) and, for answers the emulator never gives, a canned loopback peer.
#include "identity/identity_client.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QUuid>
#include <memory>

#include "base/manual_clock.h"
#include "identity/rest_caller.h"
#include "canned_http_server.h"
#include "run_task.h"
#include "storage/in_memory_key_value_store.h"
#include "support/required_service.h"

namespace {

using identity::IdentityClient;
using identity::IdentityConfig;
using testing_support::runTask;

const QString kPassword = QStringLiteral("correct-horse-9");

// Id128 writes the UUID as 32 hex digits without braces or hyphens, so the result is a plain
// address. Being fresh on each call, it does not meet an account that another test or an earlier
// run left in the emulator.
QString uniqueEmail() {
    return QStringLiteral("user-%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128));
}

class IdentityClientFixture : public testing::Test {
protected:
    // The store is a parameter because it decides whose session a client sees: a second client on
    // store_ plays an application restart, while one on its own store acts as another device with
    // the same account.
    std::unique_ptr<IdentityClient> makeClient(const IdentityConfig& config, storage::KeyValueStore& store) {
        return std::make_unique<IdentityClient>(network_, store, clock_, config);
    }
    bool stored() const { return store_.contents().contains(IdentityClient::kStoreKey); }
    // With nothing under the key, the lookup gives an empty text and the result is nullopt, so
    // dereference it only after a step that must have stored a user.
    std::optional<identity::IdentityUser> storedUser() const {
        return identity::IdentityUser::fromStoredText(store_.contents().value(IdentityClient::kStoreKey));
    }

    // Clients are built on these three objects. As base-class members they are destroyed after
    // client_ of the derived fixture, so that client does not outlive its store or clock.
    QNetworkAccessManager network_;
    storage::InMemoryKeyValueStore store_;
    base::ManualClock clock_;
};

class IdentityEmulator : public IdentityClientFixture {
protected:
    void SetUp() override {
        const QByteArray address = qgetenv("VIRNAK_TEST_AUTH_EMULATOR");
        VIRNAK_REQUIRE_SERVICE(!address.isEmpty(), "VIRNAK_TEST_AUTH_EMULATOR is not set");
        // The variable holds host and port without a scheme, which is added here. The key must not
        // be empty, since a config without one is not usable.
        config_ = IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://") + QString::fromLatin1(address)),
                                              QStringLiteral("test-api-key"));
        client_ = makeClient(config_, store_);
    }

    /// A signed-up e-mail user, signed in on client_.
    QString signUp() {
        const QString email = uniqueEmail();
        const auto user = runTask(client_->signUpWithEmail(email, kPassword));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns QString. After a failure the calling test goes on
        // with an address that has no account.
        EXPECT_TRUE(user.ok()) << user.error().code.toStdString();
        return email;
    }

    IdentityConfig config_;
    std::unique_ptr<IdentityClient> client_;
};

TEST_F(IdentityEmulator, signUpThenSignInYieldsOneUserThatSurvivesARestart) {
    const QString email = uniqueEmail();
    const auto created = runTask(client_->signUpWithEmail(email, kPassword));
    ASSERT_TRUE(created.ok());
    EXPECT_FALSE(created.value().isAnonymous);
    runTask(client_->signOut());
    EXPECT_FALSE(stored());

    const auto signedIn = runTask(client_->signInWithEmail(email, kPassword));
    ASSERT_TRUE(signedIn.ok());
    EXPECT_EQ(signedIn.value().uid, created.value().uid);
    EXPECT_EQ(signedIn.value().email, email);
    EXPECT_EQ(storedUser(), client_->currentUser());

    // A new client on the same store plays the next start of the application: restore() must bring
    // back the same user, and idToken() must then work from nothing but what was stored.
    auto restarted = makeClient(config_, store_);
    runTask(restarted->restore());
    EXPECT_EQ(restarted->currentUser(), client_->currentUser());
    const auto token = runTask(restarted->idToken());
    ASSERT_TRUE(token.ok());
    EXPECT_FALSE(token.value().isEmpty());
}

// One refused call. signUp picks signUpWithEmail() over signInWithEmail(); a null email asks for a
// fresh address; existingEmail registers an account first and uses its address, whatever email
// holds.
struct Refusal {
    const char* name;
    bool signUp;
    bool existingEmail;
    const char* email;
    const char* password;
    const char* code;
};

class IdentityEmulatorRefusals : public IdentityEmulator, public testing::WithParamInterface<Refusal> {};

TEST_P(IdentityEmulatorRefusals, carryTheCodeAndChangeNothing) {
    const Refusal& refusal = GetParam();
    QString email = refusal.email ? QString::fromUtf8(refusal.email) : uniqueEmail();
    if (refusal.existingEmail) {
        // signUp() leaves its user signed in, so without the sign-out the checks below for no
        // current user and no stored entry would meet that user. For wrongPassword, the account is
        // made with kPassword and then tried with wrong-password-1.
        email = signUp();
        runTask(client_->signOut());
    }
    const QString password = QString::fromUtf8(refusal.password);
    const auto result = runTask(refusal.signUp ? client_->signUpWithEmail(email, password)
                                               : client_->signInWithEmail(email, password));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, refusal.code);
    EXPECT_EQ(client_->currentUser(), std::nullopt);
    EXPECT_FALSE(stored());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdentityEmulatorRefusals,
    testing::Values(Refusal{"wrongPassword", false, true, nullptr, "wrong-password-1", "wrong-password"},
                    Refusal{"unknownEmail", false, false, nullptr, "correct-horse-9", "user-not-found"},
                    Refusal{"emailInUse", true, true, nullptr, "correct-horse-9", "email-already-in-use"},
                    Refusal{"weakPassword", true, false, nullptr, "12", "weak-password"},
                    Refusal{"malformedEmail", true, false, "not-an-address", "correct-horse-9",
                            "invalid-email"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentityEmulator, aGuestLinkedToAnEmailKeepsItsIdAndSignsInWithIt) {
    const auto guest = runTask(client_->signUpAnonymously());
    ASSERT_TRUE(guest.ok());
    EXPECT_TRUE(client_->isAnonymous());
    EXPECT_TRUE(storedUser()->isAnonymous);

    const QString email = uniqueEmail();
    const auto linked = runTask(client_->linkEmail(email, kPassword));
    ASSERT_TRUE(linked.ok()) << linked.error().code.toStdString();
    EXPECT_EQ(linked.value().uid, guest.value().uid);
    EXPECT_FALSE(client_->isAnonymous());
    EXPECT_EQ(storedUser()->email, email);
    EXPECT_FALSE(storedUser()->isAnonymous);

    // Signing in afresh shows that the service itself ties the address to the guest's uid, not
    // just this client's memory.
    runTask(client_->signOut());
    const auto again = runTask(client_->signInWithEmail(email, kPassword));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().uid, guest.value().uid);
}

TEST_F(IdentityEmulator, linkingAnEmailInUseLeavesTheGuestAsItWas) {
    const QString taken = signUp();
    const auto guest = runTask(client_->signUpAnonymously());
    ASSERT_TRUE(guest.ok());
    const auto linked = runTask(client_->linkEmail(taken, kPassword));
    ASSERT_FALSE(linked.ok());
    EXPECT_EQ(linked.error().code, "email-already-in-use");
    EXPECT_EQ(client_->currentUser(), guest.value());
    EXPECT_EQ(storedUser(), guest.value());
}

TEST_F(IdentityEmulator, linkingWithoutAUserFails) {
    const auto linked = runTask(client_->linkEmail(uniqueEmail(), kPassword));
    ASSERT_FALSE(linked.ok());
    EXPECT_EQ(linked.error().code, identity::kNoCurrentUser);
}

// The user is deleted behind the client's back, so only a cached token can still be handed out.
TEST_F(IdentityEmulator, theIdTokenIsCachedUntilFiveMinutesBeforeItsExpiryOrAForcedRefresh) {
    const QString email = signUp();
    // Deleting through a second client with its own store removes the account at the service,
    // while client_ and store_ keep their user and token.
    storage::InMemoryKeyValueStore otherStore;
    auto other = makeClient(config_, otherStore);
    ASSERT_TRUE(runTask(other->signInWithEmail(email, kPassword)).ok());
    ASSERT_TRUE(runTask(other->deleteCurrentUser()).ok());

    const auto cached = runTask(client_->idToken());
    ASSERT_TRUE(cached.ok());
    EXPECT_FALSE(cached.value().isEmpty());
    EXPECT_EQ(runTask(client_->idToken()).value(), cached.value()) << "handing out the cached token keeps it";
    // Forcing skips the cache and asks the service, which no longer knows the user. The failure
    // must not drop the cached token, which the next step still expects to get.
    const auto forced = runTask(client_->idToken(true));
    ASSERT_FALSE(forced.ok());
    EXPECT_EQ(forced.error().code, "invalid-user-token");

    // The token lives 3600 s and is renewed from 300 s before its end. This step advances
    // 3,299,000 ms, leaving 301 s; the next 2000 ms leave 299 s, inside the margin, so the client
    // asks the service and fails.
    clock_.advance((3600 - 300) * 1000 - 1000);
    EXPECT_TRUE(runTask(client_->idToken()).ok()) << "301 s left: still cached";
    clock_.advance(2000);
    EXPECT_FALSE(runTask(client_->idToken()).ok()) << "299 s left: refreshed";
}

TEST_F(IdentityEmulator, aSignOutDuringARefreshOrASignInWins) {
    const QString email = signUp();
    // QCoro tasks start when called, not when awaited, so the refresh is already under way when
    // signOut() runs. Its late result must be reported as superseded and must not bring the user
    // back.
    auto refresh = client_->idToken(true);
    runTask(client_->signOut());
    const auto refreshed = runTask(std::move(refresh));
    ASSERT_FALSE(refreshed.ok());
    EXPECT_EQ(refreshed.error().code, identity::kOperationSuperseded);

    auto signIn = client_->signInWithEmail(email, kPassword);
    runTask(client_->signOut());
    const auto signedIn = runTask(std::move(signIn));
    ASSERT_FALSE(signedIn.ok());
    EXPECT_EQ(signedIn.error().code, identity::kOperationSuperseded);
    EXPECT_EQ(client_->currentUser(), std::nullopt);
    EXPECT_FALSE(stored());
}

TEST_F(IdentityEmulator, aNewerSignInOvertakesAnOlderOne) {
    const QString first = signUp();
    const auto guest = runTask(client_->signUpAnonymously());
    ASSERT_TRUE(guest.ok());
    // Both calls are under way at once, and the one started last wins. Awaiting the older one
    // afterwards shows that its result does not overwrite the newer user, in the client or in the
    // store.
    auto older = client_->signInWithEmail(first, kPassword);
    auto newer = client_->signUpAnonymously();
    const auto newest = runTask(std::move(newer));
    ASSERT_TRUE(newest.ok());
    EXPECT_EQ(runTask(std::move(older)).error().code, identity::kOperationSuperseded);
    EXPECT_EQ(client_->currentUser(), newest.value());
    EXPECT_EQ(storedUser(), newest.value());
}

TEST_F(IdentityEmulator, aDeletedUserIsForgottenAndCannotSignInAgain) {
    const QString email = signUp();
    ASSERT_TRUE(runTask(client_->deleteCurrentUser()).ok());
    EXPECT_EQ(client_->currentUser(), std::nullopt);
    EXPECT_FALSE(stored());
    const auto again = runTask(client_->signInWithEmail(email, kPassword));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, "user-not-found");
}

TEST_F(IdentityClientFixture, anUnreachableServiceIsANetworkFailure) {
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the listener after reading the number
    // leaves a loopback port where nothing listens, so the connection is refused instead of timing
    // out.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    auto client =
        makeClient(IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                                               QStringLiteral("test-api-key")),
                   store_);
    const auto result = runTask(client->signInWithEmail(uniqueEmail(), kPassword));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, identity::kNetworkRequestFailed);
    EXPECT_EQ(result.error().message, "Connection refused");
}

TEST_F(IdentityClientFixture, aDeletionThatNeedsARecentSignInKeepsTheUser) {
    // The first field picks the call a reply belongs to. The sign-in succeeds and the deletion
    // gets a 400, whose message maps to requires-recent-login; the user has to stay, so that a new
    // sign-in and another attempt remain possible.
    testing_support::CannedHttpServer service(
        {{"accounts:signInWithPassword", 200,
          R"({"localId":"u1","email":"a@example.org","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})"},
         {"accounts:delete", 400, R"({"error":{"code":400,"message":"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"}})"}});
    auto client = makeClient(
        IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())), "k"),
        store_);
    ASSERT_TRUE(runTask(client->signInWithEmail("a@example.org", kPassword)).ok());
    const auto deleted = runTask(client->deleteCurrentUser());
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().code, "requires-recent-login");
    ASSERT_TRUE(client->currentUser());
    EXPECT_EQ(client->currentUser()->uid, "u1");
    EXPECT_TRUE(stored());
}

// The token's lifetime comes from outside: any number it gives yields a sane expiry, none overflows.
TEST_F(IdentityClientFixture, aTokenLifetimeFromOutsideIsKeptInRange) {
    struct Case {
        const char* expiresIn;
        bool cached;  // the token is still valid a day later, without asking the service
    };
    // 9223372036854775807 is the largest signed 64-bit integer, so converting it to milliseconds
    // unchecked would overflow. A lifetime is tried both as a bare number and as a quoted string.
    for (const Case& c : {Case{"9223372036854775807", true}, Case{"\"9223372036854775807\"", true},
                          Case{"-9223372036854775807", false}, Case{"\"-86400\"", false}}) {
        SCOPED_TRACE(c.expiresIn);
        testing_support::CannedHttpServer service(
            {{"accounts:signInWithPassword", 200,
              QByteArray(R"({"localId":"u1","email":"a@example.org","idToken":"t1","refreshToken":"r1","expiresIn":)") +
                  c.expiresIn + "}"},
             {"token", 200, R"({"id_token":"t2","refresh_token":"r2","expires_in":"3600","user_id":"u1"})"}});
        auto client = makeClient(
            IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())), "k"),
            store_);
        ASSERT_TRUE(runTask(client->signInWithEmail("a@example.org", kPassword)).ok());
        // 86,400,000 ms pass. A huge lifetime must be cut to one still longer than a day, so t1 is
        // handed out after a single request; a negative one counts as run out, so a second request
        // fetches t2.
        clock_.advance(24 * 3600 * 1000);
        const auto token = runTask(client->idToken(false));
        ASSERT_TRUE(token.ok());
        EXPECT_EQ(token.value(), c.cached ? "t1" : "t2");
        EXPECT_EQ(service.requests(), c.cached ? 1 : 2);
    }
}

// A reply is read up to a bound, whether the peer announces its length or not; past it, the sign-in
// fails as for a reply that is not the service's.
TEST_F(IdentityClientFixture, aReplyLargerThanTheBoundIsAnInternalError) {
    const QByteArray reply =
        R"({"localId":"u1","email":"a@example.org","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})";
    struct Case {
        qint64 size;
        bool announced;
        bool ok;
    };
    // A reply of exactly the bound is accepted and one byte more is refused, with and without an
    // announced length. The last case sends 64 times the bound, 67,108,864 bytes, with no length
    // to warn of it.
    for (const Case c : {Case{identity::RestCaller::kMaxReplyBytes, true, true},
                         Case{identity::RestCaller::kMaxReplyBytes + 1, true, false},
                         Case{identity::RestCaller::kMaxReplyBytes, false, true},
                         Case{identity::RestCaller::kMaxReplyBytes + 1, false, false},
                         Case{64 * identity::RestCaller::kMaxReplyBytes, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.size << (c.announced ? " announced" : " not announced"));
        // Spaces after a JSON object are valid, so the padding changes the size alone:
        // reply.size() plus c.size - reply.size() gives exactly c.size.
        testing_support::CannedHttpServer service(
            {{"accounts:signInWithPassword", 200, reply + QByteArray(c.size - reply.size(), ' '), c.announced}});
        auto client = makeClient(
            IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())), "k"),
            store_);
        const auto result = runTask(client->signInWithEmail("a@example.org", kPassword));
        ASSERT_EQ(result.ok(), c.ok);
        if (!c.ok)
            EXPECT_EQ(result.error(), (identity::IdentityError{"internal-error", "Reply larger than 1048576 bytes"}));
    }
}

TEST_F(IdentityClientFixture, aReplyThatIsNotTheServicesIsAnInternalError) {
    // The body is HTML and carries no error message to map, so the status goes into the message of
    // an internal error.
    testing_support::CannedHttpServer service({{"accounts:", 503, "<html>unavailable</html>"}});
    auto client = makeClient(
        IdentityConfig::forEndpoint(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())), "k"),
        store_);
    const auto result = runTask(client->signUpAnonymously());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), (identity::IdentityError{"internal-error", "HTTP 503"}));
}

}  // namespace
