#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "nakama/channel_message.h"
#include "nakama/endpoint.h"
#include "nakama/failure.h"
#include "nakama/session.h"

namespace nakama {

namespace detail {
struct ClientChannel;
}

/// Per-call settings. Without a deadline the call waits as long as the transport lets it.
struct CallOptions {
    std::optional<std::int64_t> deadlineMs = std::nullopt;
};

inline CallOptions withDeadline(std::int64_t ms) { return CallOptions{ms}; }

/// Storage permissions: read 0 none, 1 owner only, 2 public; write 0 none, 1 owner only.
inline constexpr int kOwnerOnly = 1;

struct StorageObjectId {
    QString collection;
    QString key;
    QString userId;
};

struct StorageObject {
    QString collection;
    QString key;
    QString userId;
    QString value;
    QString version;
    int permissionRead = 0;
    int permissionWrite = 0;
};

struct StorageWrite {
    QString collection;
    QString key;
    QString value;
    /// Empty: no version condition, the write replaces whatever is stored.
    QString version;
    std::optional<int> permissionRead;
    std::optional<int> permissionWrite;
};

struct StorageAck {
    QString collection;
    QString key;
    QString version;
    QString userId;
};

struct Account {
    QString userId;
    QString username;
    QString displayName;
    QString customId;
    QString email;
    QString avatarUrl;
    QString langTag;
    QString location;
    QString timezone;
};

/// The public fields of an account update: a given field is set (an empty text included), a field
/// left out stays as it is.
struct AccountUpdate {
    std::optional<QString> username;
    std::optional<QString> displayName;
    std::optional<QString> avatarUrl;
    std::optional<QString> langTag;
    std::optional<QString> location;
    std::optional<QString> timezone;
};

/// Client of the game server's gRPC API. Calls run asynchronously on gRPC's own threads and resume
/// the awaiting task on the thread that started the call, so they never block the UI thread.
/// Calls without a session carry the Basic authorization of the server key; the others the
/// session's Bearer token. Failures come back as results, never as exceptions.
/// The client may be destroyed while calls are in flight: they still finish and resume.
class NakamaClient {
public:
    explicit NakamaClient(GameServerEndpoint endpoint);
    ~NakamaClient();
    NakamaClient(const NakamaClient&) = delete;
    NakamaClient& operator=(const NakamaClient&) = delete;

    const GameServerEndpoint& endpoint() const;

    QCoro::Task<Result<Session>> authenticateCustom(QString customId, bool create, QMap<QString, QString> vars,
                                                    CallOptions options = {});
    QCoro::Task<Result<Session>> sessionRefresh(Session session, QMap<QString, QString> vars = {},
                                                CallOptions options = {});
    QCoro::Task<Result<Done>> sessionLogout(Session session, CallOptions options = {});
    QCoro::Task<Result<Account>> getAccount(Session session, CallOptions options = {});
    /// Writes the display name; a field left out stays as it is.
    QCoro::Task<Result<Done>> updateAccount(Session session, std::optional<QString> displayName,
                                            CallOptions options = {});
    QCoro::Task<Result<Done>> updateAccount(Session session, AccountUpdate update, CallOptions options = {});
    /// One batched read; objects that do not exist are simply not in the reply.
    QCoro::Task<Result<QList<StorageObject>>> readStorageObjects(Session session, QList<StorageObjectId> ids,
                                                                  CallOptions options = {});
    QCoro::Task<Result<QList<StorageAck>>> writeStorageObjects(Session session, QList<StorageWrite> objects,
                                                               CallOptions options = {});
    /// Calls a server function with a payload text; the reply's payload, or none when it has none.
    QCoro::Task<Result<std::optional<QString>>> rpc(Session session, QString id, std::optional<QString> payload,
                                                    CallOptions options = {});
    /// One page of a channel's history: `forward` false lists from the newest backwards.
    QCoro::Task<Result<ChannelMessageList>> listChannelMessages(Session session, QString channelId, int limit,
                                                                bool forward, std::optional<QString> cursor,
                                                                CallOptions options = {});
    /// The users in one relation (`state`) to the player, at most `limit`.
    QCoro::Task<Result<FriendList>> listFriends(Session session, std::optional<FriendState> state, int limit,
                                                std::optional<QString> cursor = std::nullopt,
                                                CallOptions options = {});
    QCoro::Task<Result<Done>> blockFriends(Session session, QList<QString> ids, CallOptions options = {});
    /// Ends every relation with these users (also a block).
    QCoro::Task<Result<Done>> deleteFriends(Session session, QList<QString> ids, CallOptions options = {});

private:
    std::shared_ptr<detail::ClientChannel> channel_;
};

}  // namespace nakama
