#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

#include "base/qt_scheduler.h"
#include "chat_completion/chat_completion_peer.h"
#include "game_server_fixture.h"
#include "services/voice/deepseek_chat.h"
#include "services/voice/deepseek_config.h"

namespace companion_test {

/// The chat-completion peer, listening before the game server is built so that the game server can
/// name it in "deepseek_config".
struct ChatPeerHolder {
    ChatPeerHolder();
    testpeers::ChatCompletionPeer chatPeer;
};

inline constexpr const char* kServiceKey = "sk-test-4f1c9e0b7a2d";

/// The game-server peer naming the chat-completion peer, a signed-in session, and the process's chat
/// settings and client over real network and timers (the settings' freshness on the manual clock).
class ChatServiceTest : public ChatPeerHolder, public gameserver_test::GameServerTest {
protected:
    /// `onStreamClock`: the chat client's timers and time run on `streamClock` instead of real time.
    explicit ChatServiceTest(bool onStreamClock = false);
    void SetUp() override;

    /// Loads the settings from the game server.
    void loadSettings();
    /// Every delta of a stream until it ends.
    static QStringList collect(companion::ChatDeltaStream stream);
    /// Spins the event loop until `done` holds or 5 s have passed.
    static void waitUntil(const std::function<bool()>& done);
    /// The diagnostics lines written since this test began.
    QString diagnostics() const;

    qint64 diagnosticsFrom_ = 0;  // the log's size when the test began
    base::SystemClock systemClock;
    base::QtScheduler scheduler;
    base::ManualClock streamClock;
    QNetworkAccessManager network;
    companion::DeepseekConfig settings{clock_, false};
    companion::ChatCompletionClient client;
};

}  // namespace companion_test
