/*
 * Runs one UDP session with a zone server. connect() checks the address, binds the socket, sends
 * HELLO and suspends until a reply or the timer goes through finishHandshake, which starts the
 * pings or shuts down. Incoming datagrams pass from readPendingDatagrams to handleDatagram, which
 * uses up ACK lines, feeds the handshake and publishes the rest as packets. Commands leave as
 * plain lines, numbered lines, or reliable lines that stay in pending_ until an ACK or the last
 * retry. All ways out end in shutdown(), which stops the timers, empties pending_ and gives up the
 * socket.
 */
#include "net/v5_zone_client.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include "net/udp_peer.h"
#include "protocol/zone_tokens.h"
#include "protocol/zone_wire_words.h"

namespace zone {

namespace {

QString number(std::int64_t value) {
    return QString::number(value);
}
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

/// Control characters (CR, LF, tab, ...) become blanks so that one line stays one line.
QString withoutControls(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text;
}

/// The name as one HELLO token: trimmed, "-" when empty, blanks replaced by "_".
QString helloName(const QString& name) {
    // Trimming comes before the empty test, so a name of nothing but tabs gives "-", and "Ann Lee"
    // gives "Ann_Lee".
    QString token = withoutControls(name).trimmed();
    if (token.isEmpty()) return QStringLiteral("-");
    return token.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The session fields stay at their defaults, so callers can rely only on the text.
HelloResult failure(const QString& text) {
    return HelloResult{false, text, {}, {}, {}, {}};
}

// A WELCOME line counts as success whatever its tokens decode to; the optional fields may still be
// empty.
HelloResult welcomeResult(const QString& line, const QStringList& tokens) {
    const Welcome welcome = decodeWelcome(tokens);
    return HelloResult{
        true, line, welcome.sid, welcome.tuning, welcome.assignedMapId, welcome.autoCombatDefault};
}

}  // namespace

// The clock and scheduler are kept by reference and must outlive the client.
V5ZoneClient::V5ZoneClient(QString host, int port, base::Clock& clock, base::Scheduler& scheduler)
    : host_(std::move(host)), port_(port), clock_(clock), scheduler_(scheduler) {}

V5ZoneClient::~V5ZoneClient() {
    // A coroutine still waiting for the handshake must not wait forever.
    if (handshake_) handshake_->complete(failure(QStringLiteral("ERR: closed")));
    shutdown();
}

// Ten tokens separated by single blanks, where position alone gives meaning. The name stands
// before the version, map and arrival tokens, so a blank inside it would shift all of those;
// helloName prevents that. The character id goes before the account id, unlike the order in
// HelloRequest.
QString V5ZoneClient::helloLine(const HelloRequest& r) {
    return QStringList{QString::fromLatin1(wire::kHello),
                       r.characterId,
                       r.accountId,
                       r.nonce,
                       number(r.appearance),
                       helloName(r.name),
                       QString::fromLatin1(wire::kProtocolVersion),
                       r.mapId,
                       number(r.arriveX),
                       number(r.arriveY)}
        .join(QLatin1Char(' '));
}

// Each refusal before the handshake starts returns an "ERR:" result and leaves no new socket
// behind. The request is taken by value because a coroutine may outlive its caller's arguments.
QCoro::Task<HelloResult> V5ZoneClient::connect(HelloRequest request) {
    if (socket_) co_return failure(QStringLiteral("ERR: already connected"));
    // Only numeric literals: a name is never looked up, and anything else fails at once.
    if (!address_.setAddress(host_)) co_return failure(QStringLiteral("ERR: bad address ") + host_);
    // A port the datagram cannot carry is refused too, never narrowed to another port.
    if (port_ < 1 || port_ > 65535)
        co_return failure(QStringLiteral("ERR: bad address %1:%2").arg(host_).arg(port_));
    QString error;
    if (!bindSocket(error)) co_return failure(QStringLiteral("ERR: bind ") + error);

    // The reply and the timer both end in finishHandshake, which does nothing unless this object
    // exists.
    handshake_.emplace();
    handshakeTimer_.startSingleShot(scheduler_, kHandshakeTimeoutMs,
                                    [this] { finishHandshake(failure(QStringLiteral("ERR: timeout"))); });
    // The send result is not looked at: HELLO goes out once, and if it is lost the timer ends the
    // wait with "ERR: timeout".
    sendText(helloLine(request));

    // The client may be destroyed while this coroutine is suspended, since the destructor
    // completes the handshake. The guard is taken before the wait and tested after it, so that
    // handshake_ is touched only while the client lives; the result is a local and can be returned
    // either way.
    const auto guard = lifetime_.guard();
    HelloResult result = co_await *handshake_;
    if (guard) handshake_.reset();
    co_return result;
}

quint16 V5ZoneClient::localPort() const {
    return socket_ ? socket_->localPort() : 0;
}

// The socket is stored in socket_ only after every step has succeeded. On failure the local
// pointer destroys it and error holds the reason.
bool V5ZoneClient::bindSocket(QString& error) {
    auto socket = std::make_unique<QUdpSocket>();
    // The socket's family follows the server's address, so an IPv6 server is reachable too.
    const QHostAddress any = address_.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QHostAddress(QHostAddress::AnyIPv6)
                                 : QHostAddress(QHostAddress::AnyIPv4);
    // Port 0 lets the system pick a free local port, which localPort() then reports.
    if (!socket->bind(any, 0, QAbstractSocket::ReuseAddressHint)) {
        error = socket->errorString();
        return false;
    }
    // Only the server may reach this socket: the kernel drops other senders (the source check below
    // stays as a second line).
    if (!fixDatagramPeer(*socket, address_, static_cast<quint16>(port_), error)) return false;
    // With the socket as context object, the connection ends with the socket.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { readPendingDatagrams(); });
    socket_ = std::move(socket);
    return true;
}

void V5ZoneClient::readPendingDatagrams() {
    // socket_ is tested again on each round because handling a datagram can shut the client down,
    // for example on KICKED during the handshake.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        // Address and port must both match. The conversion lets an IPv4 sender reported in its
        // IPv6-mapped form equal the plain IPv4 address.
        const bool fromServer =
            datagram.senderAddress().isEqual(address_, QHostAddress::ConvertV4MappedToIPv4) &&
            datagram.senderPort() == port_;
        if (fromServer) handleDatagram(datagram.data());
    }
}

void V5ZoneClient::handleDatagram(const QByteArray& datagram) {
    const auto packet = ZonePacket::fromDatagram(datagram);
    // A datagram that does not decode is dropped without any reply.
    if (!packet) return;
    // An ACK carries the acknowledged number in token 1. Erasing a number that is not pending does
    // nothing, so repeated ACKs, or ones for lines from sendNumbered, do no harm.
    if (!packet->bytes && packet->kind() == QLatin1String(wire::kAck)) {
        if (const auto seq = tokens::int64At(packet->tokens, 1)) pending_.erase(*seq);
        return;
    }
    if (!packet->bytes && handshake_ && !handshake_->isDone()) handleHandshakeLine(*packet, datagram);
    // Tested after the handshake step, which may just have shut the client down. A WELCOME line is
    // both used by the handshake and published here.
    if (!packetsClosed_) packets_.add(*packet);
}

// Kinds other than these three leave the handshake waiting.
void V5ZoneClient::handleHandshakeLine(const ZonePacket& packet, const QByteArray& datagram) {
    const QString kind = packet.kind();
    // The result carries the whole line as received, not just its kind, so the caller can show the
    // server's reason.
    const QString line = QString::fromUtf8(datagram).trimmed();
    if (kind == QLatin1String(wire::kWelcome))
        finishHandshake(welcomeResult(line, packet.tokens));
    else if (kind == QLatin1String(wire::kKicked) || kind == QLatin1String(wire::kError))
        finishHandshake(failure(line));
}

// The first outcome wins: a late reply after the timeout, or a second WELCOME, returns here.
// Timers and socket are settled before the waiter is told, so it finds the client either pinging
// or already closed.
void V5ZoneClient::finishHandshake(HelloResult result) {
    if (!handshake_ || handshake_->isDone()) return;
    handshakeTimer_.cancel();
    if (result.ok)
        pingTimer_.startPeriodic(scheduler_, kPingIntervalMs, [this] { sendPing(); });
    else
        shutdown();  // a failed handshake closes without farewell
    handshake_->complete(std::move(result));
}

// True means the socket accepted the datagram, not that it arrived.
bool V5ZoneClient::sendText(const QString& line) {
    if (!socket_) return false;
    return socket_->writeDatagram(line.toUtf8(), address_, static_cast<quint16>(port_)) >= 0;
}

void V5ZoneClient::sendPlain(const char* word, const QStringList& args) {
    if (!socket_) return;
    QStringList parts{QString::fromLatin1(word)};
    parts += args;
    sendText(parts.join(QLatin1Char(' ')));
}

// For lines that carry a number but are not repeated when lost. The counter is shared with
// sendReliable and starts at 1, so the keys in pending_ can have gaps. Without a socket no number
// is used up.
std::optional<std::int64_t> V5ZoneClient::sendNumbered(const char* word, const QStringList& args) {
    if (!socket_) return std::nullopt;
    const std::int64_t seq = ++seq_;
    QStringList parts{QString::fromLatin1(word), number(seq)};
    parts += args;
    sendText(parts.join(QLatin1Char(' ')));
    return seq;
}

// Sends at once and keeps the finished line until its ACK. Resends repeat the same text with the
// same number, so an ACK for any copy clears the entry.
std::optional<std::int64_t> V5ZoneClient::sendReliable(const char* word, const QStringList& args) {
    if (!socket_) return std::nullopt;
    const std::int64_t seq = ++seq_;
    QStringList parts{QString::fromLatin1(word), number(seq)};
    parts += args;
    const QString line = parts.join(QLatin1Char(' '));
    sendText(line);  // a failed first send is still kept and resent
    pending_[seq] = PendingAttack{line, clock_.nowMs(), 0};
    // tickAttackRetry stops the timer once nothing is pending, so the next reliable command has to
    // start it again.
    if (!retryTimer_.isActive())
        retryTimer_.startPeriodic(scheduler_, kRetryTickMs, [this] { tickAttackRetry(); });
    return seq;
}

// With ticks every 100 ms, a line sent at 1000 waits at 1100 and is resent at 1200, 1400 and 1600.
// At 1800 retries is 3, so it is given up after four sends in all.
AttackRetryDecision V5ZoneClient::decideRetry(const PendingAttack& entry, std::int64_t nowMs) {
    if (nowMs - entry.sentAtMs < kRetryAfterMs) return AttackRetryDecision::wait;
    return entry.retries < kMaxRetries ? AttackRetryDecision::resend : AttackRetryDecision::giveUp;
}

void V5ZoneClient::tickAttackRetry() {
    if (pending_.empty()) {
        retryTimer_.cancel();
        return;
    }
    const std::int64_t now = clock_.nowMs();
    for (auto it = pending_.begin(); it != pending_.end();) {
        switch (decideRetry(it->second, now)) {
            case AttackRetryDecision::wait:
                ++it;
                break;
            case AttackRetryDecision::resend:
                ++it->second.retries;
                // The wait is measured from the latest send, so each resend gets its own 200 ms.
                it->second.sentAtMs = now;
                sendText(it->second.line);
                ++it;
                break;
            case AttackRetryDecision::giveUp:
                // erase returns the next entry, so this branch must not advance the iterator
                // itself. The command is dropped without notice to the caller.
                it = pending_.erase(it);
                break;
        }
    }
}

// Pings have their own counter, apart from seq_, and carry the local clock time in milliseconds.
void V5ZoneClient::sendPing() {
    ++pingCounter_;
    sendText(QStringList{QString::fromLatin1(wire::kPing), number(pingCounter_), number(clock_.nowMs())}.join(
        QLatin1Char(' ')));
}

QCoro::Task<> V5ZoneClient::close(bool sendBye) {
    // A second call returns at once, even while the first is still in its pause; isClosed() turns
    // true only after that pause.
    if (closed_ || farewellStarted_) co_return;
    if (sendBye && socket_) {
        farewellStarted_ = true;
        // Sending stops at the first failure. If no BYE got out there is nothing to wait for, and
        // the shutdown follows directly.
        int sent = 0;
        while (sent < kByeCount && sendText(QString::fromLatin1(wire::kBye))) ++sent;
        if (sent > 0) {
            // The client may be destroyed during the pause; its destructor has then done the
            // shutdown already, and no member may be touched.
            const auto guard = lifetime_.guard();
            co_await base::sleep(scheduler_, kByeWaitMs);
            if (!guard) co_return;
        }
    }
    shutdown();
}

// May run more than once, for example from close() and then from the destructor; later runs find
// nothing left to stop. Once the socket is gone, every send method returns without sending.
void V5ZoneClient::shutdown() {
    closed_ = true;
    pingTimer_.cancel();
    handshakeTimer_.cancel();
    retryTimer_.cancel();
    pending_.clear();
    retireSocket();
    packetsClosed_ = true;
}

void V5ZoneClient::retireSocket() {
    if (!socket_) return;
    // Cuts all connections first, so that neither close() nor a queued signal can call back into
    // this client.
    QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
    socket_->close();
    // The socket may be the sender of the signal being handled right now: delete it on a later turn.
    std::shared_ptr<QUdpSocket> retired(socket_.release());
    // The closure holds its own share of the socket, so the object outlives this function and is
    // freed with the last share.
    base::postToLoop([retired]() mutable { retired.reset(); });
}

// --- Commands: one line each ---

void V5ZoneClient::sendInput(int ix, int iy) {
    sendNumbered(wire::kInput, {number(ix), number(iy)});
}
void V5ZoneClient::sendAttack() {
    sendReliable(wire::kAttack, {});
}
void V5ZoneClient::sendSkill(const QString& skillId) {
    sendReliable(wire::kSkill, {skillId});
}

void V5ZoneClient::sendAuto(bool on, int huntXCm, int huntYCm, int leashCm) {
    // The hunt point and leash go out only when switching on with a leash of 0 or more. The
    // default of -1 sends the bare flag.
    if (on && leashCm >= 0)
        sendPlain(wire::kAuto, {flag(true), number(huntXCm), number(huntYCm), number(leashCm)});
    else
        sendPlain(wire::kAuto, {flag(on)});
}

void V5ZoneClient::sendChooseStatPoint(const QString& stat) {
    sendReliable(wire::kStatChoose, {stat});
}

void V5ZoneClient::sendChooseStatBatch(const QList<int>& values) {
    constexpr qsizetype kStats = 8;
    // Fewer than eight values send nothing, and values past the eighth are ignored.
    if (values.size() < kStats) return;
    QStringList args;
    for (qsizetype i = 0; i < kStats; ++i) args << number(values[i]);
    sendReliable(wire::kStatBatch, args);
}

void V5ZoneClient::sendEquip(const QString& itemId) {
    sendReliable(wire::kEquip, {itemId});
}
void V5ZoneClient::sendUnequip(const QString& slot) {
    sendReliable(wire::kUnequip, {slot});
}
void V5ZoneClient::sendUseItem(const QString& itemId) {
    sendReliable(wire::kUseItem, {itemId});
}

int V5ZoneClient::sendOpenBox(const QString& itemId) {
    return static_cast<int>(sendReliable(wire::kOpenBox, {itemId}).value_or(-1));
}

void V5ZoneClient::sendEnhance(const QString& setId) {
    sendReliable(wire::kEnhance, {setId});
}

void V5ZoneClient::sendExchange(const QString& exchangeId, int count) {
    // A count of 0 or below is sent as 1.
    sendReliable(wire::kExchange, {exchangeId, number(std::max(count, 1))});
}

void V5ZoneClient::sendQuest(const QString& questId, int npcId, const QString& skillId) {
    QStringList args{questId, number(npcId)};
    // The skill is left out when empty, so the line does not end in a blank token.
    if (!skillId.isEmpty()) args << skillId;
    sendReliable(wire::kQuest, args);
}

void V5ZoneClient::sendTradeReady(bool ready) {
    sendReliable(wire::kTradeReady, {flag(ready)});
}
void V5ZoneClient::sendInvRequest() {
    sendPlain(wire::kInvRequest);
}
void V5ZoneClient::sendProgRequest() {
    sendPlain(wire::kProgRequest);
}

void V5ZoneClient::sendChat(const QString& text) {
    // The text may keep its blanks because it is the last part of the line. Text made only of
    // blanks or control characters is not sent.
    const QString safe = withoutControls(text).trimmed();
    if (!safe.isEmpty()) sendPlain(wire::kChat, {safe});
}

void V5ZoneClient::sendDmBubble(const QString& peerId, const QString& text) {
    const QString safe = withoutControls(text).trimmed();
    // An empty peer id would let the first word of the text slip into its place.
    if (!safe.isEmpty() && !peerId.isEmpty()) sendPlain(wire::kDmBubble, {peerId, safe});
}

void V5ZoneClient::sendWhois(std::int64_t sid) {
    sendPlain(wire::kWhois, {number(sid)});
}
void V5ZoneClient::sendPartyInvite(std::int64_t sid, const QString& partyId) {
    sendPlain(wire::kPartyInvite, {number(sid), partyId});
}
void V5ZoneClient::sendPartyDecline(std::int64_t inviterId) {
    sendPlain(wire::kPartyDecline, {number(inviterId)});
}
void V5ZoneClient::sendPartyCancel(std::int64_t sid) {
    sendPlain(wire::kPartyCancel, {number(sid)});
}
void V5ZoneClient::sendPartyPromote(std::int64_t sid) {
    sendPlain(wire::kPartyPromote, {number(sid)});
}
void V5ZoneClient::sendPartyKick(std::int64_t sid) {
    sendPlain(wire::kPartyKick, {number(sid)});
}
void V5ZoneClient::sendSetParty(const QString& partyId, bool created) {
    sendPlain(wire::kSetParty, {partyId, flag(created)});
}
void V5ZoneClient::sendPartyLeadStart() {
    sendPlain(wire::kPartyLeadStart);
}
void V5ZoneClient::sendPartyLeadStop() {
    sendPlain(wire::kPartyLeadStop);
}
void V5ZoneClient::sendPartyLeadAccept(std::int64_t leadId, std::int64_t leaderSid) {
    sendPlain(wire::kPartyLeadAccept, {number(leadId), number(leaderSid)});
}
void V5ZoneClient::sendPartyLeadDecline(std::int64_t leadId, std::int64_t leaderSid) {
    sendPlain(wire::kPartyLeadDecline, {number(leadId), number(leaderSid)});
}
void V5ZoneClient::sendPartyLeadRange(int metres) {
    // Metres become hundredths, so 30 is sent as 3000. Widening comes before the multiplication,
    // so a large int cannot overflow.
    sendPlain(wire::kPartyLeadRange, {number(static_cast<std::int64_t>(metres) * 100)});
}
void V5ZoneClient::sendTradeRequest(std::int64_t sid) {
    sendPlain(wire::kTradeRequest, {number(sid)});
}
void V5ZoneClient::sendTradeAccept(std::int64_t sid) {
    sendPlain(wire::kTradeAccept, {number(sid)});
}
void V5ZoneClient::sendTradeDecline(std::int64_t sid) {
    sendPlain(wire::kTradeDecline, {number(sid)});
}
void V5ZoneClient::sendTradeCancelReq(std::int64_t sid) {
    sendPlain(wire::kTradeCancelReq, {number(sid)});
}
void V5ZoneClient::sendTradeSetGear(const QString& itemId, int count) {
    sendPlain(wire::kTradeSetGear, {itemId, number(count)});
}
void V5ZoneClient::sendTradeSetPotion(const QString& itemId, int count) {
    sendPlain(wire::kTradeSetPotion, {itemId, number(count)});
}
void V5ZoneClient::sendTradeClearOffer() {
    sendPlain(wire::kTradeClear);
}
void V5ZoneClient::sendTradeCancel() {
    sendPlain(wire::kTradeCancel);
}

}  // namespace zone
