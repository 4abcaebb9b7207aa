/*
 * Builds the surroundings of the chat tests: a chat-completion peer that listens first, a
 * game-server peer whose configuration points at it, and a client that talks to both. SetUp signs
 * in, loadSettings() then fetches the key and endpoint, and only after that can the client send
 * requests. Waiting is done by turning the Qt event loop on the test's own thread. Log checks read
 * one file from the offset noted in SetUp.
 */
#include "chat_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>

#include "services/diagnostics_log.h"
#include "support/await_events.h"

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

// Each test program writes its diagnostics into a folder of its own, so that cases running side by
// side in other processes cannot add lines to what a case reads back.
class OwnStateFolder final : public ::testing::Environment {
public:
    void SetUp() override {
        folder_.emplace(qEnvironmentVariable("XDG_STATE_HOME", QDir::tempPath()) + QStringLiteral("/run-XXXXXX"));
        if (folder_->isValid()) qputenv("XDG_STATE_HOME", folder_->path().toUtf8());
    }
    void TearDown() override { folder_.reset(); }

private:
    std::optional<QTemporaryDir> folder_;
};

// GoogleTest takes ownership of the environment and deletes it. The variable exists only so that
// the registration runs before main().
[[maybe_unused]] ::testing::Environment* const ownStateFolder = ::testing::AddGlobalTestEnvironment(new OwnStateFolder);

}  // namespace

ChatPeerHolder::ChatPeerHolder() {
    if (!chatPeer.listen()) ADD_FAILURE() << "the chat-completion peer cannot listen";
    chatPeer.setApiKey(QString::fromLatin1(kServiceKey));
}

// ChatPeerHolder is the first base, so the peer already listens when its address is read here. The
// casts give both branches of each choice a common type.
ChatServiceTest::ChatServiceTest(bool onStreamClock)
    : GameServerTest(configNaming(chatPeer.baseUrl())),
      client(network, settings, onStreamClock ? static_cast<base::Scheduler&>(streamClock) : scheduler,
             onStreamClock ? static_cast<const base::Clock&>(streamClock) : systemClock) {}

void ChatServiceTest::SetUp() {
    GameServerTest::SetUp();
    // A log file that does not exist yet has size 0, so reading then starts at its beginning.
    diagnosticsFrom_ = QFileInfo(core::DiagnosticsLog::instance().path()).size();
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

// Returns quietly when the time runs out, so callers must check the condition again themselves.
void ChatServiceTest::waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < testing_support::kEventCeilingMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

QString ChatServiceTest::diagnostics() const {
    QFile file(core::DiagnosticsLog::instance().path());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(diagnosticsFrom_)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace companion_test
