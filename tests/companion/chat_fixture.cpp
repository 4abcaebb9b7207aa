#include "chat_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QProcessEnvironment>

#include "services/app_paths.h"

namespace companion_test {
namespace {

game_server_peer::PeerConfig configNaming(const QString& endpoint) {
    game_server_peer::PeerConfig config;
    config.chatCompletion.enabled = true;
    config.chatCompletion.apiKey = kServiceKey;
    config.chatCompletion.model = "peer-flash";
    config.chatCompletion.endpoint = endpoint.toStdString();
    return config;
}

}  // namespace

ChatPeerHolder::ChatPeerHolder() {
    if (!chatPeer.listen()) ADD_FAILURE() << "the chat-completion peer cannot listen";
    chatPeer.setApiKey(QString::fromLatin1(kServiceKey));
}

ChatServiceTest::ChatServiceTest() : GameServerTest(configNaming(chatPeer.baseUrl())) {}

void ChatServiceTest::SetUp() {
    GameServerTest::SetUp();
    session_ = signIn();
}

void ChatServiceTest::loadSettings() {
    gameserver_test::run(settings.ensureLoaded(*client_, *session_));
    ASSERT_TRUE(settings.enabled());
}

QStringList ChatServiceTest::collect(companion::ChatDeltaStream stream) {
    QStringList out;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        while (auto delta = co_await stream.next()) out.append(*delta);
    }());
    return out;
}

void ChatServiceTest::waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

QString ChatServiceTest::diagnostics() {
    QFile file(core::diagnosticsLogPath(QProcessEnvironment::systemEnvironment()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace companion_test
