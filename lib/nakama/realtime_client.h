#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/stream.h"
#include "nakama/channel_message.h"
#include "nakama/failure.h"
#include "nakama/realtime_envelope.h"

namespace nakama {

/// Where the game server's realtime socket is.
struct RealtimeEndpoint {
    QString host;
    int port = 0;
    /// wss when on; the deployment may turn it off only for a loopback host.
    bool useTls = true;
    /// Certificates trusted besides the system's (a test server's own certificate).
    QList<QSslCertificate> extraCaCertificates;
};

/// The largest frame, and message, the socket accepts; a larger one closes the connection.
inline constexpr qint64 kRealtimeMaxIncomingBytes = 1024 * 1024;
/// The longest content (UTF-8 bytes) of a received channel message; a longer one is dropped.
inline constexpr qsizetype kRealtimeMaxMessageContentBytes = 4096;

/// The socket's address with the session token in its query. Carries a secret: never log or show it.
QUrl realtimeUrl(const RealtimeEndpoint& endpoint, const QString& token);

/// Per-request settings: without a time-out a request waits until it is answered or the socket ends.
struct RealtimeCallOptions {
    std::optional<std::int64_t> timeoutMs = std::nullopt;
};

namespace detail {
struct RealtimeCore;
}

/// One client of the game server's realtime socket (protobuf envelopes in binary messages). It starts connecting when it is
/// made; requests made before the connection is open wait for it. Each request carries its own id
/// and is answered by the reply with that id, by a failure when the socket ends, or by a
/// DEADLINE_EXCEEDED failure when its time-out (on the given scheduler) passes first.
/// `onDone` runs when the connection ends, `onError` when the socket reports an error; both run on a
/// later turn of the event loop and may both run for one connection. Errors never carry the token.
class RealtimeClient {
public:
    struct Callbacks {
        std::function<void()> onDone;
        std::function<void(const QString&)> onError;
    };

    RealtimeClient(const RealtimeEndpoint& endpoint, const QString& token, base::Scheduler& scheduler,
                   Callbacks callbacks);
    /// Closes the connection without waiting; requests still open fail.
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    bool isConnected() const;
    /// Every channel message the server delivers (new, updated and removed ones).
    base::Stream<ChannelMessage> channelMessages() const;

    QCoro::Task<Result<RealtimeChannel>> joinChannel(QString target, ChannelType type, bool persistence, bool hidden,
                                                     RealtimeCallOptions options = {});
    QCoro::Task<Result<Done>> leaveChannel(QString channelId, RealtimeCallOptions options = {});
    QCoro::Task<Result<ChannelMessageAck>> sendChannelMessage(QString channelId, QString content,
                                                              RealtimeCallOptions options = {});
    QCoro::Task<Result<ChannelMessageAck>> updateChannelMessage(QString channelId, QString messageId, QString content,
                                                                RealtimeCallOptions options = {});
    QCoro::Task<Result<ChannelMessageAck>> removeChannelMessage(QString channelId, QString messageId,
                                                                RealtimeCallOptions options = {});
    /// Closes the connection and waits until it has ended.
    QCoro::Task<> close();

private:
    std::shared_ptr<detail::RealtimeCore> core_;
};

}  // namespace nakama
