/*
 * Keeps one direct-message conversation going over a realtime socket shared through the party
 * controller. Control centres on ensureSocket: start, send and the generation listener all go
 * through it, and it joins the channel when the socket generation is new. joinRoom then subscribes
 * to live lines, loads the newest history page and marks the thread read. History and live lines
 * both end up in messages_, and the view hears of it through changed. Because the conversation can
 * be destroyed while a coroutine is suspended, each coroutine takes a lifetime guard at its start.
 */
#include "state/dm_conversation.h"

#include <QRegularExpression>
#include <algorithm>

#include "base/log.h"
#include "state/chat_payload.h"
#include "state/fresh_session.h"

namespace social {

namespace {
void logConversation(const QString& message) { base::logLine(QStringLiteral("dm"), message); }
}  // namespace

// An empty result makes both onIncoming and loadHistory leave the message out of the conversation.
QString decodeDmText(const QString& content) { return decodeChatPayload(content).text; }

bool isAccountId(const QString& id) {
    // Each hyphen is optional on its own, so 32 plain hex digits match as well as the 8-4-4-4-12
    // form. Being static, the pattern is built once.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9a-fA-F]{8}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{4}-?[0-9a-fA-F]{12}$"));
    return form.match(id).hasMatch();
}

DmConversation::DmConversation(QString peerId, QString peerName, Deps deps)
    : peerId_(std::move(peerId)), peerName_(std::move(peerName)), deps_(std::move(deps)) {
    // Re-joins as soon as the party controller has a new socket, without waiting for a send.
    // Nobody awaits this task, so a failed join is kept in lastJoinFailure_ and does not set
    // errorKind_ from here.
    generationSubscription_ = deps_.party.socketGeneration().listen([this](int) { ensureSocket(); });
}

// Empty without a session; a line with a sender id then counts as the peer's.
QString DmConversation::myUserId() const {
    const auto session = deps_.currentSession();
    return session ? session->userId() : QString();
}

QCoro::Task<> DmConversation::start() {
    const auto guard = lifetime_.guard();
    const RealtimeClientPtr socket = co_await ensureSocket();
    if (!guard) co_return;
    joining_ = false;
    if (!socket) {
        errorKind_ = ErrorKind::noConnection;
    } else if (lastJoinFailure_) {
        // A socket came back but its join failed; testing the pointer alone would miss this case.
        errorKind_ = ErrorKind::failure;
        errorDetail_ = lastJoinFailure_->shownText();
    }
    changed({false, true, false});
}

QCoro::Task<RealtimeClientPtr> DmConversation::ensureSocket() {
    const auto guard = lifetime_.guard();
    const auto session = co_await freshSession(deps_.currentSession, deps_.refreshNow, deps_.clock);
    if (!guard || !session) co_return RealtimeClientPtr();
    RealtimeClientPtr socket = deps_.party.ensureSocket(*session);
    if (!socket) co_return RealtimeClientPtr();
    // joinedGeneration_ starts at -1, so with the party at generation 3 the first call joins,
    // later calls at 3 skip the join, and generation 4 joins again. The number is stored before
    // the wait so that an overlapping call does not join the same socket twice.
    if (deps_.party.generation() != joinedGeneration_) {
        joinedGeneration_ = deps_.party.generation();
        auto failure = co_await joinRoom(socket);
        if (!guard) co_return RealtimeClientPtr();
        lastJoinFailure_ = std::move(failure);
        if (lastJoinFailure_) {
            // A time-out drops the shared socket; the next generation joins again. The channel id
            // belonged to the old socket: nothing is sent into it.
            onNetFailure(*lastJoinFailure_);
            channelId_.clear();
            // The socket is returned although the join failed, so callers have to check
            // lastJoinFailure_ as well as the pointer.
            co_return RealtimeClientPtr(socket);
        }
    }
    co_return socket;
}

QCoro::Task<std::optional<nakama::Failure>> DmConversation::joinRoom(RealtimeClientPtr socket) {
    const auto guard = lifetime_.guard();
    const auto joined = co_await socket->joinChannel(peerId_, nakama::ChannelType::directMessage, true, false,
                                                     {kRealtimeTimeoutMs});
    if (!guard) co_return std::nullopt;
    if (!joined) co_return joined.failure();
    deps_.party.socketJoined(socket);
    channelId_ = joined->id;
    // Ends the listener of the earlier join first; otherwise a line could be handled twice.
    subscription_.cancel();
    if (const RealtimeClientPtr& current = deps_.party.socket()) {
        subscription_ = current->channelMessages().listen([this, guard](const nakama::ChannelMessage& message) {
            if (guard) onIncoming(message);
        });
    }
    // The paging position belongs to the list about to be replaced; hasOlderPage stays false until
    // the new page brings its own cursor.
    cursor_.reset();
    co_await loadHistory(false);
    if (!guard) co_return std::nullopt;
    if (const auto repository = deps_.repository()) {
        const auto read = co_await repository->threadRead(peerId_);
        if (!read) co_return read.failure();
        // Cleared only after threadRead succeeded, since a set flag tells whoever closes the view
        // that the thread still has to be marked read.
        if (guard) *readLive_ = false;
    }
    co_return std::nullopt;
}

void DmConversation::onIncoming(const nakama::ChannelMessage& message) {
    // The socket is shared, so lines of other channels can arrive here too.
    if (message.channelId != channelId_) return;
    const QString text = decodeDmText(message.content);
    if (text.isEmpty()) return;
    const bool mine = message.senderId == myUserId();
    // send adds no line itself; the player's own messages enter the list here or with a history
    // page.
    messages_.append(DmMessage{text, message.createTimeMs, mine});
    if (!mine) *readLive_ = true;
    changed({false, true, false});
}

QCoro::Task<> DmConversation::loadHistory(bool more) {
    const auto guard = lifetime_.guard();
    if (channelId_.isEmpty() || loadingHistory_) co_return;
    if (more && !hasOlderPage()) co_return;
    // Lets one load run at a time. Every later exit of a living conversation has to clear it, or
    // all further loads would return at once.
    loadingHistory_ = true;
    const auto session = deps_.currentSession();
    if (!session) {
        logConversation(QStringLiteral("listChannelMessages 실패: no session"));
        loadingHistory_ = false;
        co_return;
    }
    const std::optional<QString> cursor = more ? cursor_ : std::nullopt;
    // A re-join during the wait can change channelId_; the request keeps the id it started with.
    const QString channelId = channelId_;
    const auto page = co_await deps_.api.listChannelMessages(*session, channelId, kHistoryPageSize, false, cursor);
    if (!guard) co_return;
    loadingHistory_ = false;
    if (!page) {
        logConversation(QStringLiteral("listChannelMessages 실패: ") + page.failure().text());
        co_return;
    }
    const QString me = myUserId();
    QList<DmMessage> lines;
    for (const nakama::ChannelMessage& message : page->messages) {
        const QString text = decodeDmText(message.content);
        if (!text.isEmpty()) lines.append(DmMessage{text, message.createTimeMs, message.senderId == me});
    }
    // Puts the page in ascending time, as the list is kept oldest first: times 30, 20, 10 become
    // 10, 20, 30. An older page can then simply go in front of messages_.
    std::stable_sort(lines.begin(), lines.end(), [](const DmMessage& a, const DmMessage& b) { return a.timeMs < b.timeMs; });
    cursor_ = page->nextCursor;
    if (more) {
        messages_ = lines + messages_;
        changed({true, false, false});
    } else {
        messages_ = lines;
        changed({false, true, false});
    }
}

QCoro::Task<bool> DmConversation::send(QString text) {
    const auto guard = lifetime_.guard();
    const QString trimmed = text.trimmed();
    // Refuses a second send while one is under way, so a double press does not post the text
    // twice.
    if (sending_ || trimmed.isEmpty()) co_return false;
    sending_ = true;
    errorKind_ = ErrorKind::none;
    errorDetail_.clear();
    changed();
    // Forgets an earlier join's failure, so that the check after ensureSocket sees only what
    // happened during this send.
    lastJoinFailure_.reset();
    const RealtimeClientPtr socket = co_await ensureSocket();
    if (!guard) co_return false;
    if (lastJoinFailure_) {
        // The re-join this send needed failed: the send fails with it.
        sending_ = false;
        errorKind_ = ErrorKind::sendFailure;
        errorDetail_ = lastJoinFailure_->shownText();
        changed();
        co_return false;
    }
    // A socket alone is not enough: channelId_ is empty until a join succeeds and is emptied again
    // when one fails.
    if (!socket || channelId_.isEmpty()) {
        sending_ = false;
        errorKind_ = ErrorKind::noConnection;
        changed();
        co_return false;
    }
    const QString content = encodeChatContent(trimmed, 0);
    const auto sent = co_await socket->sendChannelMessage(channelId_, content, {kRealtimeTimeoutMs});
    // The peer, the zone and the thread list learn of an accepted message even when the view has gone.
    const QString peerId = peerId_;
    const QString peerName = peerName_;
    const Deps deps = deps_;
    if (!sent) {
        if (!guard) co_return false;
        onNetFailure(sent.failure());
        sending_ = false;
        errorKind_ = ErrorKind::sendFailure;
        errorDetail_ = sent.failure().shownText();
        changed();
        co_return false;
    }
    if (guard) {
        sending_ = false;
        changed({false, false, true});
    }
    const QString myName = deps.characterName ? deps.characterName() : QString();
    // The zone command gets the cleaned text, and only a peer id of the account-id form.
    const QString bubble = sanitizeChatText(trimmed);
    if (deps.zoneBubble && isAccountId(peerId) && !bubble.isEmpty()) deps.zoneBubble(peerId, bubble);
    if (const auto repository = deps.repository()) {
        auto touched = co_await repository->sendTouch(peerId, peerName, myName, trimmed);
        // The touch gets one retry. A second failure is only logged and send still returns true,
        // because the channel already has the message and a false would invite sending it again.
        if (!touched) touched = co_await repository->sendTouch(peerId, peerName, myName, trimmed);
        if (!touched) logConversation(QStringLiteral("sendTouch 재시도 실패(무시 — 메시지는 전달됨): ") + touched.failure().text());
    }
    co_return true;
}

void DmConversation::onNetFailure(const nakama::Failure& failure) {
    // Only a time-out gives up the socket; after other failures it stays up for the others that
    // share it.
    if (failure.is(nakama::StatusCode::deadlineExceeded)) deps_.party.dropSocket();
}

}  // namespace social
