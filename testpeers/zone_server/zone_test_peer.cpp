/*
 * Runs a small UDP zone server whose answers a test can script. Datagrams drained by poll go
 * through handleDatagram, which records them, lets HELLO open a session and passes other lines on
 * only when their address and port belong to a welcomed client. Such a line is acknowledged as the
 * ack mode says and then handed to the command handler. Sessions end through removeClient, which
 * tells the leave handler. Replies without a named client go to the last speaker, and nothing is
 * sent or received until start has succeeded.
 */
#include "zone_test_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSet>

namespace zonepeer {

namespace {

// The commands a client keeps until acknowledged; their token 1 is the sequence number.
const QSet<QString>& reliableKinds() {
    // A command not listed here still reaches the command handler, but gets no ACK and does not
    // count towards the skipped ones.
    static const QSet<QString> kinds{"ATTACK",  "SKILL",   "STATCHOOSE", "STATBATCH", "EQUIP", "UNEQUIP",
                                     "USEITEM", "OPENBOX", "ENHANCE",    "EXCHANGE",  "QUEST", "TREADY"};
    return kinds;
}

}  // namespace

QStringList lineFields(const QByteArray& data) {
    QString line = QString::fromUtf8(data);
    // A line carries no terminator; one typed by hand may.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Splitting an empty string would give one empty field, so an empty line needs its own answer.
    if (line.isEmpty()) return {};
    return line.split(QLatin1Char(' '));
}

ZoneTestPeer::ZoneTestPeer(base::Clock& clock, QHostAddress bindAddress)
    : clock_(clock), bindAddress_(std::move(bindAddress)) {}

ZoneTestPeer::~ZoneTestPeer() = default;

bool ZoneTestPeer::start(quint16 port) {
    if (!bindAddress_.isLoopback()) return false;  // never reachable from outside this machine
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(bindAddress_, port)) return false;
    // The socket is also the context object, so the connection ends with it and the lambda cannot
    // run after the peer has destroyed its socket.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { poll(); });
    // Kept only after a successful bind; a failed start leaves the peer as it was.
    socket_ = std::move(socket);
    return true;
}

quint16 ZoneTestPeer::port() const {
    return socket_ ? socket_->localPort() : 0;
}

QString ZoneTestPeer::udpAddr() const {
    const QString host = bindAddress_.toString();
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    if (bindAddress_.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[%1]:%2").arg(host).arg(port());
    return QStringLiteral("%1:%2").arg(host).arg(port());
}

void ZoneTestPeer::setAckMode(AckMode mode, int skipFirst) {
    ackMode_ = mode;
    skipFirst_ = skipFirst;
    // Counting restarts here, so skipFirst refers to the reliable commands that arrive after this
    // call.
    reliableSeen_ = 0;
}

void ZoneTestPeer::poll() {
    // Drains the socket completely, because Qt does not signal readyRead again while an earlier
    // datagram is left unread.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram();
        handleDatagram(datagram.data(), datagram.senderAddress(),
                       static_cast<quint16>(datagram.senderPort()));
    }
}

bool ZoneTestPeer::waitFor(const std::function<bool()>& done, int realTimeoutMs) {
    // Real time, not clock_, so the wait ends even if the given clock stands still. The condition
    // is tested first and can hold at once.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realTimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        poll();
    }
    return true;
}

QList<ReceivedLine> ZoneTestPeer::receivedOfKind(const QString& kind) const {
    QList<ReceivedLine> lines;
    for (const ReceivedLine& r : received_)
        if (r.line.section(QLatin1Char(' '), 0, 0) == kind) lines.append(r);
    return lines;
}

void ZoneTestPeer::handleDatagram(const QByteArray& data, const QHostAddress& from, quint16 port) {
    // Recorded before any check, so lines from strangers and empty datagrams show up in received()
    // too.
    received_.append({QString::fromUtf8(data), clock_.nowMs(), from, port});
    const QStringList tokens = lineFields(data);
    if (tokens.isEmpty() || tokens.first().isEmpty()) return;
    // At first just the address, with session id 0, so that a default reply can reach a sender who
    // was never welcomed. A known client's full record replaces it below.
    lastSpeaker_ = PeerClient();
    lastSpeaker_->address = from;
    lastSpeaker_->port = port;
    const QString& kind = tokens.first();
    if (kind == QLatin1String("HELLO")) return handleHello(tokens, from, port);
    const qsizetype index = clientIndex(from, port);
    if (index < 0) return;
    clients_[index].lastHeardMs = clock_.nowMs();
    lastSpeaker_ = clients_[index];
    // BYE gets no ACK and does not reach the command handler; the leave handler hears of it
    // instead.
    if (kind == QLatin1String("BYE")) return removeClient(index, {});
    maybeAck(tokens, from, port);
    if (commandHandler_) commandHandler_(clients_[index], tokens);
}

// Any scripted reply but welcome leaves the sessions untouched. A welcome first removes those with
// the same character or the same address and port, going backwards so that a removal shifts no
// index still to be visited. The old session's KICKED and its leave handler thus come before the
// new WELCOME.
void ZoneTestPeer::handleHello(const QStringList& tokens, const QHostAddress& from, quint16 port) {
    switch (helloReply_) {
        case HelloReply::silent:
            return;
        case HelloReply::protoUnsupported:
            return sendTo("ERROR proto_unsupported", from, port);
        case HelloReply::kicked:
            return sendTo(QStringLiteral("KICKED %1").arg(kickReason_).toUtf8(), from, port);
        case HelloReply::welcome:
            break;
    }
    const QString characterId = tokens.value(1);
    // A second HELLO for the same character replaces the first session.
    for (qsizetype i = clients_.size() - 1; i >= 0; --i)
        if (clients_[i].characterId == characterId ||
            (clients_[i].address == from && clients_[i].port == port))
            removeClient(i, QStringLiteral("KICKED duplicate_login"));
    const QString account = tokens.value(2);
    const PeerClient client{from,
                            port,
                            characterId,
                            account == QLatin1String("-") ? QString() : account,
                            helloName(tokens.value(5)),
                            tokens.value(4).toInt(),
                            nextSid_++,
                            clock_.nowMs()};
    // Listed before the command handler runs, so the handler already finds the newcomer in
    // clients().
    clients_.append(client);
    lastSpeaker_ = client;
    // A scripted line is sent as it stands, without session id or tail. Otherwise session 3 with
    // the tail "a b" gets "WELCOME 3 a b".
    QString welcome = welcomeLine_.value_or(QStringLiteral("WELCOME %1").arg(client.sid));
    if (!welcomeLine_ && !welcomeTail_.isEmpty()) welcome += QLatin1Char(' ') + welcomeTail_;
    sendTo(welcome.toUtf8(), from, port);
    if (commandHandler_) commandHandler_(client, tokens);
}

void ZoneTestPeer::maybeAck(const QStringList& tokens, const QHostAddress& from, quint16 port) {
    if (!reliableKinds().contains(tokens.first()) || tokens.size() < 2) return;
    ++reliableSeen_;
    if (ackMode_ == AckMode::none) return;
    // With skipFirst 1 the first command gets no ACK and the second does. A resend counts as a new
    // command, so repeating the first one is enough to have it acknowledged.
    if (ackMode_ == AckMode::allButFirst && reliableSeen_ <= skipFirst_) return;
    sendTo(QStringLiteral("ACK %1").arg(tokens[1]).toUtf8(), from, port);
}

void ZoneTestPeer::removeClient(qsizetype index, const QString& kickLine) {
    // Taken out before the leave handler is called, which therefore no longer sees the client in
    // clients().
    const PeerClient client = clients_.takeAt(index);
    if (!kickLine.isEmpty()) sendTo(kickLine.toUtf8(), client.address, client.port);
    if (leaveHandler_) leaveHandler_(client);
}

QString ZoneTestPeer::helloName(const QString& field) {
    if (field == QLatin1String("-")) return {};
    return QString(field).replace(QLatin1Char('_'), QLatin1Char(' '));
}

void ZoneTestPeer::dropSilentClients() {
    // Lines already waiting count as signs of life, so they are read before the silence is
    // measured.
    poll();
    const std::int64_t now = clock_.nowMs();
    // Exactly 10000 ms of silence is still allowed; 10001 drops the client.
    for (qsizetype i = clients_.size() - 1; i >= 0; --i)
        if (now - clients_[i].lastHeardMs > kSilenceTimeoutMs) removeClient(i, {});
}

qsizetype ZoneTestPeer::clientIndex(const QHostAddress& from, quint16 port) const {
    // Both parts are compared, since clients on one machine share the address and differ by port.
    for (qsizetype i = 0; i < clients_.size(); ++i)
        if (clients_[i].address == from && clients_[i].port == port) return i;
    return -1;
}

void ZoneTestPeer::sendTo(const QByteArray& bytes, const QHostAddress& to, quint16 port) {
    if (socket_) socket_->writeDatagram(bytes, to, port);
}

std::optional<PeerClient> ZoneTestPeer::target(const std::optional<PeerClient>& to) const {
    return to ? to : lastSpeaker_;
}

void ZoneTestPeer::sendLine(const QString& line, const std::optional<PeerClient>& to) {
    sendBytes(line.toUtf8(), to);
}

void ZoneTestPeer::sendBytes(const QByteArray& bytes, const std::optional<PeerClient>& to) {
    // Before the first non-empty line arrives there is no last speaker, and a line without a named
    // client is dropped.
    if (const auto client = target(to)) sendTo(bytes, client->address, client->port);
}

void ZoneTestPeer::sendTele(const QString& mapId, int x, int y, const std::optional<PeerClient>& to) {
    sendLine(QStringLiteral("TELE %1 %2 %3").arg(mapId).arg(x).arg(y), to);
}

void ZoneTestPeer::sendReconnect(const QString& reason, const std::optional<PeerClient>& to) {
    sendLine(QStringLiteral("RECONNECT 0 %1").arg(reason), to);
}

}  // namespace zonepeer
