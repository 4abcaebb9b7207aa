/*
 * Keeps the state of the group chat rooms in step with the server: it joins rooms, loads history,
 * takes in live messages, and sends, edits, deletes and reports them, and it tracks blocked users.
 * The socket comes from deps_.party by way of ensureSocket, which also rejoins rooms when the
 * party's generation has moved on. Changes go out as new ChatState values passed to publish.
 * Coroutines that touch members after a wait take a lifetime guard first and stop once it is
 * false, which is how signOut cuts off work still under way.
 */
#include "state/chat_controller.h"

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "state/fresh_session.h"

namespace social {

namespace {

void log(const QString& message) { base::logLine(QStringLiteral("chat"), message); }

nakama::RealtimeCallOptions withTimeout() { return {ChatController::kRealtimeTimeoutMs}; }

}  // namespace

ChatController::ChatController(Deps deps) : deps_(std::move(deps)) {
    generationSubscription_ = deps_.party.socketGeneration().listen([this](int) { ensureSocket(); });
}

QCoro::Task<RealtimeClientPtr> ChatController::ensureSocket() {
    const auto guard = lifetime_.guard();
    const auto session = co_await freshSession(deps_.currentSession, deps_.refreshNow, deps_.clock);
    if (!guard || !session) co_return RealtimeClientPtr();
    RealtimeClientPtr socket = deps_.party.ensureSocket(*session);
    if (!socket) co_return RealtimeClientPtr();
    // Several callers can meet the same new generation, for instance the constructor's listener
    // and a send. The first to get here does the rejoin, and the others go straight on with the
    // socket.
    if (deps_.party.generation() != seenGeneration_) {
        seenGeneration_ = deps_.party.generation();  // before the await: one rejoin per generation
        co_await rejoinAll();
        if (!guard) co_return RealtimeClientPtr();
    }
    co_return socket;
}

void ChatController::attach(const nakama::Session& session) {
    subscribe();
    ChatState next = state_.value();
    next.myUserId = session.userId();
    next.socketReady = deps_.party.socket() != nullptr;
    publish(next);
    // Not awaited: the state published above stands at once, and the blocked users arrive in a
    // later publish.
    loadBlocked();
}

void ChatController::subscribe() {
    // Keeps one listener at a time, so a message is not taken in twice. To move to a new socket
    // the old subscription has to be cancelled first, as rejoinAll does.
    if (subscription_.active()) return;
    const RealtimeClientPtr& socket = deps_.party.socket();
    if (!socket) return;
    subscription_ = socket->channelMessages().listen(
        [this, guard = lifetime_.guard()](const nakama::ChannelMessage& message) {
            if (guard) onChannelMessage(message);
        });
}

void ChatController::onChannelMessage(const nakama::ChannelMessage& message) {
    const auto room = state_.value().channelForId(message.channelId);
    if (!room) return;  // a direct-message channel or anything else
    ChatLine line = ChatLine::fromModel(message, *room, state_.value().myUserId);
    if (message.code == 2) line = line.copyWith(QString(), true);  // removed by the server
    publish(state_.value().withIncoming(*room, line));
}

QCoro::Task<> ChatController::rejoinAll() {
    const auto guard = lifetime_.guard();
    const RealtimeClientPtr socket = deps_.party.socket();
    if (!socket) co_return;
    subscription_.cancel();
    subscribe();
    for (GroupChannel room : kGroupChannels) {
        if (!state_.value().channelOf(room).joined) continue;
        // The socket may have been replaced during a wait in an earlier round, and joins made on
        // the old one would be of no use to the current one.
        if (deps_.party.socket() != socket) break;
        const auto joined = co_await socket->joinChannel(roomName(room), nakama::ChannelType::room, true, false,
                                                         withTimeout());
        if (!guard) co_return;
        if (!joined) {
            // Clearing the mark lets a later ensureJoined try this room again, as it returns early
            // for a joined one.
            publish(state_.value().withJoined(room, false));
            onNetFailure(joined.failure());
            log(QStringLiteral("rejoin 실패 %1: %2").arg(roomName(room), joined.failure().text()));
            continue;
        }
        deps_.party.socketJoined(socket);
        if (joined->id.isEmpty()) continue;
        publish(state_.value().withChannelJoined(room, joined->id));
        co_await loadHistory(room);
        if (!guard) co_return;
    }
}

QCoro::Task<> ChatController::ensureJoined(GroupChannel room) {
    const auto guard = lifetime_.guard();
    const RealtimeClientPtr socket = co_await ensureSocket();
    if (!guard || !socket) co_return;
    // Checked only after ensureSocket, which may have rejoined the room or, when that failed,
    // cleared its mark.
    if (state_.value().channelOf(room).joined) co_return;
    subscribe();
    const auto joined =
        co_await socket->joinChannel(roomName(room), nakama::ChannelType::room, true, false, withTimeout());
    if (!guard) co_return;
    if (!joined) {
        onNetFailure(joined.failure());
        log(QStringLiteral("joinChannel 실패 %1: %2").arg(roomName(room), joined.failure().text()));
        co_return;
    }
    deps_.party.socketJoined(socket);
    // Without an id the room could neither be sent to nor matched with incoming messages, so it is
    // not marked as joined.
    if (joined->id.isEmpty()) {
        log(QStringLiteral("joinChannel 반환 id 비어있음 ") + roomName(room));
        co_return;
    }
    publish(state_.value().withChannelJoined(room, joined->id));
    co_await loadHistory(room);
}

QCoro::Task<> ChatController::loadHistory(GroupChannel room, bool more) {
    const auto guard = lifetime_.guard();
    // One load per room at a time: a second call returns at once instead of fetching the same page
    // again.
    if (historyLoading_.count(room) > 0) co_return;
    const ChatChannelState& channel = state_.value().channelOf(room);
    if (!channel.channelId) co_return;
    // Older messages need the cursor of the last page; with none, or an empty one, there is
    // nothing further to ask for.
    if (more && (!channel.cursor || channel.cursor->isEmpty())) co_return;
    const auto session = deps_.currentSession();
    if (!session) co_return;
    historyLoading_.insert(room);
    // Copied before the wait, because channel refers into the state and a publish meanwhile may
    // replace it.
    const QString channelId = *channel.channelId;
    const std::optional<QString> cursor = more ? channel.cursor : std::nullopt;
    const auto page =
        co_await deps_.api.listChannelMessages(*session, channelId, kHistoryPageSize, false, cursor);
    // The room's mark is not erased on this exit: signOut has emptied the set, and an entry now in
    // it would belong to a newer load.
    if (!guard) co_return;
    historyLoading_.erase(room);
    if (!page) {
        log(QStringLiteral("listChannelMessages 실패 %1: %2").arg(roomName(room), page.failure().text()));
        co_return;
    }
    QList<ChatLine> lines;
    for (const nakama::ChannelMessage& message : page->messages) {
        lines.append(ChatLine::fromModel(message, room, state_.value().myUserId));
    }
    publish(state_.value().withHistory(room, lines, page->nextCursor));
}

const ChatState& ChatController::setActive(GroupChannel room) {
    publish(state_.value().withActive(room));
    return state_.value();
}

const ChatState& ChatController::setSheetOpen(bool open) {
    publish(state_.value().withSheetOpen(open));
    return state_.value();
}

QString ChatController::contentFor(const QString& text) const { return encodeChatContent(text, playerLevel()); }

// Gives true when sent, false when the send could not be made or failed, and nothing when the text
// is empty after cleaning or comes too soon after the last send in the room.
QCoro::Task<std::optional<bool>> ChatController::send(GroupChannel room, QString text) {
    const auto guard = lifetime_.guard();
    if (deps_.isGuest()) co_return false;
    const QString clean = sanitizeChatText(text);
    if (clean.isEmpty()) co_return std::nullopt;
    // The room's guard is taken before anything waits, so a second quick send cannot pass it too.
    const std::int64_t now = deps_.clock.monotonicMs();
    // Spacing is counted per room on the monotonic clock, so a change of the system time does not
    // matter. After a send at 5000, one at 5000 + kSendSpacingMs - 1 is turned away and one at
    // 5000 + kSendSpacingMs passes.
    if (lastSentAt_.contains(room) && now - lastSentAt_.value(room) < kSendSpacingMs) co_return std::nullopt;
    lastSentAt_[room] = now;
    // Gives the slot back after a failure so the user can retry at once, but only if the stamp is
    // still this call's. If this send was stamped 1000 and a later one 9000, a late failure of the
    // first leaves 9000 standing.
    const auto release = [this, room, now] {
        if (lastSentAt_.value(room, -1) == now) lastSentAt_.remove(room);
    };

    const RealtimeClientPtr socket = co_await ensureSocket();
    if (!guard) co_return false;
    if (!socket) {
        release();
        co_return false;
    }
    co_await ensureJoined(room);
    if (!guard) co_return false;
    const ChatChannelState& channel = state_.value().channelOf(room);
    if (!channel.channelId || !channel.joined) {
        release();
        co_return false;
    }
    // Read again, as the socket obtained at the start may have been dropped or replaced during the
    // join.
    const RealtimeClientPtr current = deps_.party.socket();
    if (!current) {
        release();
        co_return false;
    }
    const auto sent = co_await current->sendChannelMessage(*channel.channelId, contentFor(clean), withTimeout());
    if (!guard) co_return false;
    if (!sent) {
        onNetFailure(sent.failure());
        log(QStringLiteral("sendMessage 실패 %1: %2").arg(roomName(room), sent.failure().text()));
        release();
        co_return false;
    }
    if (room == GroupChannel::global && zoneMirror_) zoneMirror_(clean);
    co_return true;
}

QCoro::Task<bool> ChatController::editMessage(GroupChannel room, QString messageId, QString newText) {
    const auto guard = lifetime_.guard();
    const QString clean = sanitizeChatText(newText);
    if (clean.isEmpty() || messageId.isEmpty()) co_return false;
    const auto channelId = state_.value().channelOf(room).channelId;
    const RealtimeClientPtr socket = deps_.party.socket();
    if (!channelId || !socket) co_return false;
    const int level = playerLevel();
    const auto updated = co_await socket->updateChannelMessage(*channelId, messageId, contentFor(clean));
    if (!guard) co_return false;
    if (!updated) {
        log(QStringLiteral("updateMessage(edit) 실패 %1: %2").arg(roomName(room), updated.failure().text()));
        co_return false;
    }
    publish(state_.value().withUpdatedMessage(room, messageId, clean, std::nullopt,
                                              level >= 1 ? std::optional<int>(level) : std::nullopt));
    co_return true;
}

QCoro::Task<bool> ChatController::deleteMessage(GroupChannel room, QString messageId) {
    const auto guard = lifetime_.guard();
    if (messageId.isEmpty()) co_return false;
    const auto channelId = state_.value().channelOf(room).channelId;
    const RealtimeClientPtr socket = deps_.party.socket();
    if (!channelId || !socket) co_return false;
    const auto updated = co_await socket->updateChannelMessage(*channelId, messageId, deletedChatContent());
    if (!guard) co_return false;
    if (!updated) {
        log(QStringLiteral("updateMessage(delete) 실패 %1: %2").arg(roomName(room), updated.failure().text()));
        co_return false;
    }
    publish(state_.value().withUpdatedMessage(room, messageId, QString(), true));
    co_return true;
}

QCoro::Task<bool> ChatController::reportMessage(ChatLine line, QString reason) {
    const auto session = deps_.currentSession();
    if (!session) co_return false;
    nlohmann::ordered_json payload;
    payload["target_user_id"] = line.senderId.toStdString();
    payload["target_name"] = line.senderName.toStdString();
    payload["channel"] = channelName(line.channel).toStdString();
    payload["message_id"] = line.messageId.toStdString();
    payload["message_text"] = line.text.toStdString();
    payload["reason"] = reason.toStdString();
    // No guard is taken in this method because nothing after the wait touches a member.
    const auto reply = co_await deps_.api.rpc(*session, QStringLiteral("chat_report"),
                                              QString::fromStdString(payload.dump()));
    if (!reply) {
        log(QStringLiteral("chat_report 실패: ") + reply.failure().text());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> ChatController::reportBubble(QString text, QString name, QString reason, QString userId) {
    ChatLine line;
    // A bubble brings only its text and sender, so the report goes out as a global line with no
    // message id set.
    line.channel = GroupChannel::global;
    line.senderId = userId;
    line.senderName = name;
    line.text = text;
    co_return co_await reportMessage(line, reason);
}

QCoro::Task<bool> ChatController::blockUser(QString userId) {
    const auto guard = lifetime_.guard();
    const auto session = deps_.currentSession();
    if (userId.isEmpty() || !session) co_return false;
    // Published before the server answers, so the block shows at once; the failure branch takes
    // the id out again.
    publish(state_.value().withBlockedAdded(userId));
    const QList<QString> ids{userId};
    const auto blocked = co_await deps_.api.blockFriends(*session, ids);
    if (!guard) co_return false;
    if (!blocked) {
        log(QStringLiteral("blockFriends 실패 %1: %2").arg(userId, blocked.failure().text()));
        publish(state_.value().withBlockedRemoved(userId));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> ChatController::unblockUser(QString userId) {
    const auto guard = lifetime_.guard();
    const auto session = deps_.currentSession();
    if (!session) co_return;
    publish(state_.value().withBlockedRemoved(userId));
    const QList<QString> ids{userId};
    const auto removed = co_await deps_.api.deleteFriends(*session, ids);
    if (!guard) co_return;
    if (!removed) {
        log(QStringLiteral("deleteFriends 실패 %1: %2").arg(userId, removed.failure().text()));
        // Puts the id back into the current state, not the one from before the call, so changes
        // published meanwhile survive.
        ChatState next = state_.value();
        next.blockedUserIds.insert(userId);
        publish(next);
    }
}

QCoro::Task<> ChatController::loadBlocked() {
    const auto guard = lifetime_.guard();
    const auto session = deps_.currentSession();
    if (!session) co_return;
    const auto list = co_await deps_.api.listFriends(*session, nakama::FriendState::blocked, kBlockedListLimit);
    if (!guard) co_return;
    if (!list) {
        log(QStringLiteral("listFriends(blocked) 실패: ") + list.failure().text());
        co_return;
    }
    // Copied after the wait, so other fields keep what was published meanwhile. The server's list
    // replaces the local set whole, while a failed read above leaves the old set as it was.
    ChatState next = state_.value();
    next.blockedUserIds.clear();
    for (const nakama::Friend& blocked : list->friends) next.blockedUserIds.insert(blocked.userId);
    publish(next);
}

QCoro::Task<QList<BlockedUser>> ChatController::listBlockedDetail() {
    const auto session = deps_.currentSession();
    if (!session) co_return QList<BlockedUser>{};
    const auto list = co_await deps_.api.listFriends(*session, nakama::FriendState::blocked, kBlockedListLimit);
    if (!list) {
        log(QStringLiteral("listFriends(blocked) 상세 실패: ") + list.failure().text());
        co_return QList<BlockedUser>{};
    }
    QList<BlockedUser> users;
    for (const nakama::Friend& blocked : list->friends) {
        if (!blocked.userId.isEmpty()) users.append(BlockedUser{blocked.userId, blocked.username});
    }
    co_return users;
}

void ChatController::signOut() {
    lifetime_.invalidate();  // whatever is still under way belongs to the last user
    subscription_.cancel();
    lastSentAt_.clear();
    historyLoading_.clear();
    // Any generation other than -1 now counts as new, so the next ensureSocket runs the rejoin
    // pass, which also renews the message subscription cancelled here.
    seenGeneration_ = -1;
    publish(ChatState::empty());
}

void ChatController::onNetFailure(const nakama::Failure& failure) {
    // Only a call that ran out of time drops the party's socket; a refusal, say, leaves it in use.
    if (failure.is(nakama::StatusCode::deadlineExceeded)) deps_.party.dropSocket();
}

}  // namespace social
