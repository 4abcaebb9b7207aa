#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "nakama/failure.h"
#include "nakama/nakama_client.h"
#include "state/chat_state.h"
#include "state/party_controller.h"

namespace social {

/// A user the player has blocked.
struct BlockedUser {
    QString id;
    QString name;
    bool operator==(const BlockedUser&) const = default;
};

/// Keeps the three group chat rooms and carries out what the player does in them: joins on the
/// party controller's socket (rejoining every room when a new socket replaces it), history pages,
/// live lines, send, edit, delete, report, block and unblock. It never shows a failure itself: it
/// logs under "[chat]" and answers false or none.
class ChatController {
public:
    struct Deps {
        PartyController& party;
        nakama::NakamaClient& api;
        /// The account controller's session now; none when signed out.
        std::function<std::optional<nakama::Session>()> currentSession;
        /// Forces a session refresh; true when a new session is in place.
        std::function<QCoro::Task<bool>()> refreshNow;
        /// True while the player is a guest.
        std::function<bool()> isGuest;
        const base::Clock& clock;
    };

    explicit ChatController(Deps deps);
    ChatController(const ChatController&) = delete;
    ChatController& operator=(const ChatController&) = delete;

    const base::ValueNotifier<ChatState>& state() const { return state_; }
    [[nodiscard]] base::Subscription listen(std::function<void(const ChatState&)> listener) {
        return state_.listen(std::move(listener));
    }

    /// Called once per game page when its zone session first connects.
    void attach(const nakama::Session& session);
    QCoro::Task<> ensureJoined(GroupChannel room);
    /// The newest page, or with `more` the next older one.
    QCoro::Task<> loadHistory(GroupChannel room, bool more = false);
    QCoro::Task<> rejoinAll();
    const ChatState& setActive(GroupChannel room);
    const ChatState& setSheetOpen(bool open);

    /// true sent, false refused or failed, none when nothing is left after cleaning or the room was
    /// sent into less than 1.5 s before.
    QCoro::Task<std::optional<bool>> send(GroupChannel room, QString text);
    QCoro::Task<bool> editMessage(GroupChannel room, QString messageId, QString newText);
    QCoro::Task<bool> deleteMessage(GroupChannel room, QString messageId);
    QCoro::Task<bool> reportMessage(ChatLine line, QString reason);
    /// Reports a speech bubble seen in the world.
    QCoro::Task<bool> reportBubble(QString text, QString name, QString reason, QString userId);
    /// Hides the user's lines at once; true when the server took the block, false when it failed
    /// (then the id leaves the blocked set again).
    QCoro::Task<bool> blockUser(QString userId);
    QCoro::Task<> unblockUser(QString userId);
    QCoro::Task<> loadBlocked();
    QCoro::Task<QList<BlockedUser>> listBlockedDetail();

    /// The player signed out: every line, the blocked set and the subscription go.
    void signOut();
    /// Keeps the subscription that calls `signOut` for as long as the controller lives.
    void watchAccount(base::Subscription subscription) { accountWatch_ = std::move(subscription); }

    /// Sends a text of the global room to the zone (a speech bubble over the player); bound by the
    /// game page while a zone session exists.
    void setZoneChatMirror(std::function<void(const QString&)> mirror) { zoneMirror_ = std::move(mirror); }
    /// The player's level for the "lv" of sent and edited messages (0: none).
    void setPlayerLevelSource(std::function<int()> source) { playerLevel_ = std::move(source); }

    static constexpr std::int64_t kRealtimeTimeoutMs = 8000;
    static constexpr std::int64_t kSendSpacingMs = 1500;
    static constexpr int kHistoryPageSize = 30;
    static constexpr int kBlockedListLimit = 100;

private:
    QCoro::Task<RealtimeClientPtr> ensureSocket();
    void subscribe();
    void onChannelMessage(const nakama::ChannelMessage& message);
    void publish(ChatState next) { state_.setValue(std::move(next)); }
    void onNetFailure(const nakama::Failure& failure);
    QString contentFor(const QString& text) const;
    int playerLevel() const { return playerLevel_ ? playerLevel_() : 0; }

    Deps deps_;
    base::ValueNotifier<ChatState> state_{ChatState::empty()};
    base::Subscription subscription_;
    base::Subscription generationSubscription_;
    QMap<GroupChannel, std::int64_t> lastSentAt_;
    std::set<GroupChannel> historyLoading_;
    int seenGeneration_ = -1;
    std::function<void(const QString&)> zoneMirror_;
    std::function<int()> playerLevel_;
    base::Subscription accountWatch_;
    base::Lifetime lifetime_;
};

}  // namespace social
