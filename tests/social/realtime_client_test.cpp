/*
 * Runs the realtime client against the fixture's peer over a real loopback socket, with request
 * time-outs on the manual clock. Tests open a client with `open`, make requests and then turn the
 * event loop until a result, a callback or a call seen by the peer appears. The fixture counts
 * `onDone` calls and collects error texts for all clients of one test together, so a test with two
 * clients compares counts. Failures are injected before the request they are meant for. The last
 * test starts a second peer with TLS and a certificate made on the spot.
 */
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "social_fixture.h"

namespace {

using nakama::ChannelType;
using nakama::RealtimeClient;
using social_test::run;
using social_test::waitUntil;

/// Awaits the task and keeps its result (a coroutine of its own: parameters live in its frame).
template <typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::optional<T>& out) {
    // `out` is a reference kept in the coroutine's frame, so the caller's optional must live until
    // the task has ended. It stays empty while the awaited task is pending, which is how the tests
    // see that nothing has arrived yet.
    out.emplace(co_await std::move(task));
}

class RealtimeClientTest : public social_test::SocialTest {
protected:
    // The callbacks capture the fixture, so `done` and `errors` add up over every client opened
    // here and do not tell which client reported.
    std::shared_ptr<RealtimeClient> open(const nakama::RealtimeEndpoint& where, const QString& token) {
        RealtimeClient::Callbacks callbacks;
        callbacks.onDone = [this] { ++done; };
        callbacks.onError = [this](const QString& text) { errors.append(text); };
        return std::make_shared<RealtimeClient>(where, token, clock_, callbacks);
    }

    int done = 0;
    QStringList errors;
};

TEST(RealtimeUrl, carriesTheTokenInTheQueryAndTheSchemeOfTheTransport) {
    const auto secure = nakama::realtimeUrl({QStringLiteral("game.example"), 7352, true, {}}, QStringLiteral("tok"));
    EXPECT_EQ(secure.scheme(), QStringLiteral("wss"));
    EXPECT_EQ(secure.path(), QStringLiteral("/ws"));
    EXPECT_TRUE(secure.query().contains(QStringLiteral("token=tok")));
    EXPECT_TRUE(secure.query().contains(QStringLiteral("format=protobuf")));
    EXPECT_EQ(nakama::realtimeUrl({QStringLiteral("127.0.0.1"), 7352, false, {}}, {}).scheme(), QStringLiteral("ws"));
}

TEST_F(RealtimeClientTest, requestsMadeBeforeTheConnectionOpensAreSentOnceItIs) {
    auto client = open(endpoint(), alice.session->token());
    // Nothing waits for the connection between `open` and this call, so the join is made while the
    // socket is still connecting and has to be kept until it opens.
    const auto joined = run(client->joinChannel(QStringLiteral("virnak:global"), ChannelType::room, true, false));
    ASSERT_TRUE(joined) << joined.failure().text().toStdString();
    EXPECT_EQ(joined->id, QStringLiteral("2...virnak:global"));
    EXPECT_EQ(joined->roomName, QStringLiteral("virnak:global"));

    QList<nakama::ChannelMessage> received;
    // The listener is in place before the message is sent, so its event cannot pass unseen.
    auto subscription = client->channelMessages().listen([&](const nakama::ChannelMessage& m) { received.append(m); });
    const auto ack = run(client->sendChannelMessage(joined->id, QStringLiteral(R"({"message":"hi"})")));
    ASSERT_TRUE(ack);
    // The acknowledgement and the event are separate envelopes. `run` waits for the first only, so
    // the event needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].messageId, ack->messageId);
    EXPECT_EQ(received[0].senderId, alice.session->userId());
    EXPECT_GT(received[0].createTimeMs, 0);
}

TEST_F(RealtimeClientTest, aRefusedRequestFailsWithTheServersError) {
    auto client = open(endpoint(), alice.session->token());
    peer_.inject("channel_join", game_server_peer::InjectedFailure::refusal("room closed"));
    const auto refused = run(client->joinChannel(QStringLiteral("virnak:trade"), ChannelType::room, true, false));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.failure().is(nakama::StatusCode::invalidArgument));
    EXPECT_TRUE(refused.failure().message.contains(QStringLiteral("room closed")));
    // The refused join must leave the player outside the channel: a message to its id fails too.
    const auto notJoined = run(client->sendChannelMessage(QStringLiteral("2...virnak:trade"), QStringLiteral("{}")));
    EXPECT_FALSE(notJoined);
}

TEST_F(RealtimeClientTest, aHungReplyTimesOutOnTheClock) {
    auto client = open(endpoint(), alice.session->token());
    peer_.inject("channel_join", game_server_peer::InjectedFailure::hang());
    std::optional<nakama::Result<nakama::RealtimeChannel>> result;
    auto waiting = store(client->joinChannel(QStringLiteral("virnak:lfp"), ChannelType::room, true, false, {8000}), result);
    // The clock may move only once the peer has the request. Moved earlier, it could run before
    // the request's 8000 ms have begun to count.
    ASSERT_TRUE(waitUntil([&] { return !peer_.callsTo("channel_join").empty(); }));
    clock_.advance(7999);
    // Real time passes here so that a time-out fired too early would reach `result`. At 7999 ms it
    // must be empty; the next single millisecond makes 8000 and ends the request.
    social_test::settle(50);
    EXPECT_FALSE(result);
    clock_.advance(1);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->failure().is(nakama::StatusCode::deadlineExceeded));
}

TEST_F(RealtimeClientTest, theServerDroppingTheSocketEndsItsRequestsAndCallsDone) {
    auto client = open(endpoint(), alice.session->token());
    peer_.inject("channel_join", game_server_peer::InjectedFailure::hang());
    std::optional<nakama::Result<nakama::RealtimeChannel>> result;
    auto waiting = store(client->joinChannel(QStringLiteral("virnak:lfp"), ChannelType::room, true, false), result);
    // Both conditions matter: the drop needs an open connection to cut and a request that is still
    // waiting for its reply.
    ASSERT_TRUE(waitUntil([&] { return peer_.realtimeConnections() == 1 && !peer_.callsTo("channel_join").empty(); }));
    peer_.dropRealtimeConnections();
    // The drop has two effects, the end of the waiting request and the `onDone` call. They are
    // awaited together, in no set order.
    ASSERT_TRUE(waitUntil([&] { return result.has_value() && done == 1; }));
    EXPECT_TRUE(result->failure().is(nakama::StatusCode::unavailable));
    EXPECT_FALSE(client->isConnected());
}

TEST_F(RealtimeClientTest, errorsNeverCarryTheToken) {
    const QString token = QStringLiteral("secret-token-value");
    nakama::RealtimeEndpoint nowhere = endpoint();
    nowhere.port = 1;  // nothing listens there
    auto client = open(nowhere, token);
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty() && done > 0; }));
    for (const QString& error : errors) EXPECT_FALSE(error.contains(token)) << error.toStdString();
    // An invalid token is refused by the server: the connection ends.
    auto refused = open(endpoint(), token);
    // The first client has already brought `done` above 0, so the count has to rise past 1 for the
    // second.
    ASSERT_TRUE(waitUntil([&] { return done > 1; }));
}

TEST_F(RealtimeClientTest, speaksTlsToAServerWithATestCertificate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess openssl;
    // Makes a key and a self-signed certificate that lasts one day. `-nodes` leaves the key
    // without a passphrase, so it can be handed over as plain PEM, and the subjectAltName entry
    // carries the IP address the client connects to and checks the certificate against.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   dir.filePath(QStringLiteral("cert.pem"))});
    ASSERT_TRUE(openssl.waitForFinished(30000)) << "openssl is needed to make the test certificate";
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QByteArray cert = certFile.readAll();

    game_server_peer::GameServerPeer secure(peer_.config());
    ASSERT_TRUE(secure.start());
    ASSERT_TRUE(secure.startRealtime(0, game_server_peer::RealtimeTls{cert.toStdString(), keyFile.readAll().toStdString()}));
    nakama::NakamaClient api({QStringLiteral("127.0.0.1"), secure.port(), QString::fromStdString(secure.config().serverKey), false});
    // The session comes from the second peer, because that is the server whose socket is opened
    // with its token.
    const auto session = run(api.authenticateCustom(
        QStringLiteral("tls-player-uid"), true, {{QStringLiteral("id_token"), QString::fromStdString(identityToken("tls-player-uid"))}}));
    ASSERT_TRUE(session);

    const nakama::RealtimeEndpoint tls{QStringLiteral("127.0.0.1"), secure.realtimePort(), true,
                                       QSslCertificate::fromData(cert, QSsl::Pem)};
    auto client = open(tls, session->token());
    const auto joined = run(client->joinChannel(QStringLiteral("virnak:global"), ChannelType::room, true, false));
    ASSERT_TRUE(joined) << joined.failure().text().toStdString();
    EXPECT_TRUE(client->isConnected());

    // Without trusting the certificate the connection does not come up.
    nakama::RealtimeEndpoint untrusted = tls;
    // Only the certificate list differs from the endpoint that worked, so the failure comes from
    // the missing trust and not from the address or the token.
    untrusted.extraCaCertificates.clear();
    const int doneBefore = done;
    auto refused = open(untrusted, session->token());
    ASSERT_TRUE(waitUntil([&] { return done > doneBefore; }));
    EXPECT_FALSE(refused->isConnected());
    // Both clients go before `secure` does, and the loop turns once more so that their sockets can
    // finish closing while the peer and the fixture still exist.
    client.reset();
    refused.reset();
    social_test::settle(50);
}

}  // namespace
