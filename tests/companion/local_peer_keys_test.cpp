// The chat-completion key of local play: the chat-completion peer program answers only requests that
// carry its key, and neither peer program takes the key on its command line, where every user of the
// machine can read it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

/// The status of one chat-completion request over a fresh connection, with `authorization` as its
/// Authorization header (none when empty); 0 when there was no answer.
int postStatus(quint16 port, const QByteArray& authorization) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A failed connection gives 0, which no row expects, so it cannot pass for a refusal.
    if (!socket.waitForConnected(10000)) return 0;
    const QByteArray body = R"({"model":"m","messages":[{"role":"user","content":"hello"}]})";
    QByteArray request = "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // With no authorization the header is left out entirely, not sent with an empty value.
    if (!authorization.isEmpty()) request += "Authorization: " + authorization + "\r\n";
    // The length is taken from the body itself, so the peer knows where the request ends although
    // the connection stays open.
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);
    QByteArray raw;
    while (!raw.contains("\r\n") && socket.waitForReadyRead(10000)) raw += socket.readAll();
    // Splitting "HTTP/1.1 401 ..." at the spaces puts 401 at index 1. If nothing arrived, that
    // element is empty and becomes 0.
    return raw.split(' ').value(1).toInt();
}

QProcessEnvironment environmentWith(const QString& key) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A key set on the machine that runs the tests is removed first, so an empty argument really
    // means no key.
    env.remove(QStringLiteral("VIRNAK_CHAT_KEY"));
    if (!key.isEmpty()) env.insert(QStringLiteral("VIRNAK_CHAT_KEY"), key);
    return env;
}

class LocalPeerKeys : public testing::Test {
protected:
    void TearDown() override {
        // A program that has already ended needs no stopping. Otherwise it is asked to end and
        // waited for, so that the QProcess is not destroyed while its program runs.
        if (peer.state() == QProcess::NotRunning) return;
        peer.terminate();
        peer.waitForFinished(10000);
    }

    QProcess peer;
};

TEST_F(LocalPeerKeys, chatPeerAnswersOnlyRequestsCarryingTheKeyFromItsEnvironment) {
    peer.setProcessEnvironment(environmentWith(QStringLiteral("local-key-1")));
    // Port 0 lets the system choose a free port, which the program then prints.
    peer.start(QStringLiteral(CHAT_PEER_BIN), {"--port", "0"});
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QString output;
    // Output can arrive in pieces, so it is gathered until the line is found. The loop also ends
    // when nothing more comes within 30 seconds or the program exits.
    while (!listening.match(output).hasMatch() && peer.waitForReadyRead(30000))
        output += QString::fromUtf8(peer.readAllStandardOutput());
    // Without a match the captured text is empty and the port is 0, so the next check fails and
    // prints what the program wrote.
    const auto port = static_cast<quint16>(listening.match(output).captured(1).toUInt());
    ASSERT_NE(port, 0) << output.toStdString() << peer.readAllStandardError().toStdString();

    // The wrong key differs only in its last digit, and the third row has the right key without
    // "Bearer", so both the key and its scheme must match.
    const struct {
        const char* what;
        QByteArray authorization;
        int status;
    } cases[] = {
        {"no authorization", "", 401},
        {"another key", "Bearer local-key-2", 401},
        {"the key without its scheme", "local-key-1", 401},
        {"the key", "Bearer local-key-1", 200},
    };
    for (const auto& c : cases) EXPECT_EQ(postStatus(port, c.authorization), c.status) << c.what;
}

TEST_F(LocalPeerKeys, chatPeerWithoutAKeyDoesNotStart) {
    peer.setProcessEnvironment(environmentWith({}));
    peer.start(QStringLiteral(CHAT_PEER_BIN), {"--port", "0"});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 2);
    EXPECT_TRUE(peer.readAllStandardError().contains("VIRNAK_CHAT_KEY"));
}

TEST_F(LocalPeerKeys, gameServerRefusesAChatKeyOnItsCommandLine) {
    // The environment holds no key, so the only one offered is the one on the command line.
    peer.setProcessEnvironment(environmentWith({}));
    peer.start(QStringLiteral(GAME_SERVER_BIN),
               {"--port", "0", "--chat-endpoint", "http://127.0.0.1:9", "--chat-key", "local-key-1"});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 2);
    const QByteArray errors = peer.readAllStandardError();
    EXPECT_TRUE(errors.contains("VIRNAK_CHAT_KEY")) << errors.toStdString();
    // The message names the variable to use but must not repeat the key, which would otherwise end
    // up wherever the error output is kept.
    EXPECT_FALSE(errors.contains("local-key-1")) << errors.toStdString();
}

}  // namespace
