#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "nakama/nakama_client.h"
#include "state/board_repository.h"
#include "state/party_controller.h"

namespace social {

/// One line of a direct-message conversation.
struct DmMessage {
    QString text;
    std::int64_t timeMs = 0;
    bool mine = false;
    bool operator==(const DmMessage&) const = default;
};

/// The conversation with one peer on the direct channel of the party controller's socket: join (and
/// join again on every new socket), history pages, live lines, and send with the zone bubble and
/// the thread's touch. It never shows anything itself; its view reads its state after `onChanged`.
class DmConversation {
public:
    struct Deps {
        PartyController& party;
        nakama::NakamaClient& api;
        std::function<std::optional<nakama::Session>()> currentSession;
        std::function<QCoro::Task<bool>()> refreshNow;
        /// The direct-message repository of the current session, none while signed out.
        std::function<std::optional<DmRepository>()> repository;
        /// Sends "DMBUBBLE" to the zone while a zone connection is live (bound by the game page).
        std::function<void(const QString& peerId, const QString& text)> zoneBubble;
        /// The connected character's name, empty without a zone connection.
        std::function<QString()> characterName;
        const base::Clock& clock;
    };

    /// Why no message could be sent or the join failed.
    enum class ErrorKind { none, noConnection, failure, sendFailure };

    DmConversation(QString peerId, QString peerName, Deps deps);
    DmConversation(const DmConversation&) = delete;
    DmConversation& operator=(const DmConversation&) = delete;

    /// Runs the join (after the view's first frame).
    QCoro::Task<> start();
    /// True once a line of the peer has come live since the thread was last marked read; it outlives
    /// the conversation, so that whoever closes it can mark the thread read (a line read live is not
    /// left counted as unread in the thread list).
    std::shared_ptr<const bool> readLive() const { return readLive_; }
    QCoro::Task<> loadHistory(bool more);
    /// Sends the trimmed text; true when the channel accepted it (the view then clears its input).
    QCoro::Task<bool> send(QString text);

    const QString& peerId() const { return peerId_; }
    const QString& peerName() const { return peerName_; }
    const QList<DmMessage>& messages() const { return messages_; }
    const QString& channelId() const { return channelId_; }
    bool joining() const { return joining_; }
    bool sending() const { return sending_; }
    bool loadingHistory() const { return loadingHistory_; }
    bool hasOlderPage() const { return cursor_ && !cursor_->isEmpty(); }
    /// The error line: the kind, and the failure's text for `failure` and `sendFailure`.
    ErrorKind errorKind() const { return errorKind_; }
    const QString& errorDetail() const { return errorDetail_; }

    /// Told after every change; `prepended` when older lines went in front, `appended` when a live
    /// line or a new newest page came (the view scrolls to the bottom).
    struct Change {
        bool prepended;
        bool toBottom;
        /// The channel took a sent message: the typed text can go.
        bool accepted;
    };
    std::function<void(Change)> onChanged;

    static constexpr std::int64_t kRealtimeTimeoutMs = 8000;
    static constexpr int kHistoryPageSize = 30;

private:
    QCoro::Task<RealtimeClientPtr> ensureSocket();
    QCoro::Task<std::optional<nakama::Failure>> joinRoom(RealtimeClientPtr socket);
    void onIncoming(const nakama::ChannelMessage& message);
    void onNetFailure(const nakama::Failure& failure);
    QString myUserId() const;
    void changed(Change change = Change{false, false, false}) {
        if (onChanged) onChanged(change);
    }

    QString peerId_;
    QString peerName_;
    Deps deps_;
    QList<DmMessage> messages_;
    base::Subscription subscription_;
    base::Subscription generationSubscription_;
    QString channelId_;
    bool joining_ = true;
    bool sending_ = false;
    bool loadingHistory_ = false;
    ErrorKind errorKind_ = ErrorKind::none;
    QString errorDetail_;
    int joinedGeneration_ = -1;
    std::optional<QString> cursor_;
    std::optional<nakama::Failure> lastJoinFailure_;
    std::shared_ptr<bool> readLive_ = std::make_shared<bool>(false);
    base::Lifetime lifetime_;
};

/// The text of a direct message's content; empty when it has none.
QString decodeDmText(const QString& content);

/// True for a game-server user id (a UUID, with or without its hyphens): only such an id goes into
/// a zone command.
bool isAccountId(const QString& id);

}  // namespace social
