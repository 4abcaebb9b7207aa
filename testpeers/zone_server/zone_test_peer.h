#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"

namespace zonepeer {

/// One datagram the peer received.
struct ReceivedLine {
    QString line;
    std::int64_t atMs = 0;  // the peer's clock at arrival
    QHostAddress from;
    quint16 port = 0;
};

/// One client the peer has welcomed.
struct PeerClient {
    QHostAddress address;
    quint16 port = 0;
    QString characterId;
    QString accountId;  // the game-server user id from the enter ticket; empty when HELLO gave "-"
    QString name;
    int appearance = 0;  // the character's appearance index from HELLO (0 male, 1 female)
    std::int64_t sid = 0;
    std::int64_t lastHeardMs = 0;  // the peer's clock when the client last sent anything
};

/// The fields of one client line: split at every single space, empty fields kept, so that a line
/// such as "PSETPARTY", two spaces and "0" reads as an empty party id and the flag 0.
QStringList lineFields(const QByteArray& data);

/// How the peer answers HELLO.
enum class HelloReply { welcome, protoUnsupported, kicked, silent };
/// Which reliable commands the peer acknowledges.
enum class AckMode { all, none, allButFirst };

/// A zone server on loopback for tests and local play. Scriptable: how it answers HELLO, which
/// reliable commands it acknowledges, and any line or snapshot it should send. It records every
/// received datagram with its arrival time on the given clock. Everything runs on the caller's
/// thread; poll() reads what has arrived without waiting for the event loop.
class ZoneTestPeer {
public:
    explicit ZoneTestPeer(base::Clock& clock,
                          QHostAddress bindAddress = QHostAddress(QHostAddress::LocalHost));
    ~ZoneTestPeer();

    /// Binds to the loopback address with a port chosen by the system. Refuses any other address.
    bool start(quint16 port = 0);
    quint16 port() const;
    /// "127.0.0.1:port" (or "[::1]:port").
    QString udpAddr() const;

    void setHelloReply(HelloReply reply) { helloReply_ = reply; }
    /// The WELCOME line to send; without one the peer sends "WELCOME <sid>" and the tail, if any.
    void setWelcomeLine(QString line) { welcomeLine_ = std::move(line); }
    /// The tokens that follow the session id in the peer's own WELCOME line (the session's tuning).
    void setWelcomeTail(QString tail) { welcomeTail_ = std::move(tail); }
    void setKickReason(QString reason) { kickReason_ = std::move(reason); }
    void setAckMode(AckMode mode, int skipFirst = 0);

    /// Reads every datagram waiting on the socket now.
    void poll();
    /// Pumps Qt events and polls until `done` holds or `realTimeoutMs` of real time pass.
    bool waitFor(const std::function<bool()>& done, int realTimeoutMs = 180000);

    const QList<ReceivedLine>& received() const { return received_; }
    /// The received datagrams whose first token is `kind`.
    QList<ReceivedLine> receivedOfKind(const QString& kind) const;
    void clearReceived() { received_.clear(); }
    const QList<PeerClient>& clients() const { return clients_; }

    /// Sends a text line (or raw bytes) to one client, or to the latest client that spoke.
    void sendLine(const QString& line, const std::optional<PeerClient>& to = std::nullopt);
    void sendBytes(const QByteArray& bytes, const std::optional<PeerClient>& to = std::nullopt);
    void sendTele(const QString& mapId, int x, int y, const std::optional<PeerClient>& to = std::nullopt);
    void sendReconnect(const QString& reason, const std::optional<PeerClient>& to = std::nullopt);

    /// Called for every line of a welcomed client after the peer's own handling (HELLO, ACKs).
    void setCommandHandler(std::function<void(const PeerClient&, const QStringList&)> handler) {
        commandHandler_ = std::move(handler);
    }
    /// A client that sends nothing (not even its PING every 2 s) for this long is dropped as gone.
    static constexpr std::int64_t kSilenceTimeoutMs = 10000;
    /// Reads what is waiting, then drops every client silent for longer than the time-out (the leave
    /// handler hears of each).
    void dropSilentClients();

    /// Called when a client says BYE, is replaced by a second HELLO of its character, or falls silent.
    void setLeaveHandler(std::function<void(const PeerClient&)> handler) {
        leaveHandler_ = std::move(handler);
    }

private:
    void handleDatagram(const QByteArray& data, const QHostAddress& from, quint16 port);
    void handleHello(const QStringList& tokens, const QHostAddress& from, quint16 port);
    void maybeAck(const QStringList& tokens, const QHostAddress& from, quint16 port);
    void removeClient(qsizetype index, const QString& kickLine);
    /// The HELLO name field: "-" is the empty name and "_" a space.
    static QString helloName(const QString& field);
    qsizetype clientIndex(const QHostAddress& from, quint16 port) const;
    void sendTo(const QByteArray& bytes, const QHostAddress& to, quint16 port);
    std::optional<PeerClient> target(const std::optional<PeerClient>& to) const;

    base::Clock& clock_;
    QHostAddress bindAddress_;
    std::unique_ptr<QUdpSocket> socket_;
    HelloReply helloReply_ = HelloReply::welcome;
    std::optional<QString> welcomeLine_;
    QString welcomeTail_;
    QString kickReason_ = QStringLiteral("banned");
    AckMode ackMode_ = AckMode::all;
    int skipFirst_ = 0;
    int reliableSeen_ = 0;
    QList<ReceivedLine> received_;
    QList<PeerClient> clients_;
    std::optional<PeerClient> lastSpeaker_;
    std::int64_t nextSid_ = 1;
    std::function<void(const PeerClient&, const QStringList&)> commandHandler_;
    std::function<void(const PeerClient&)> leaveHandler_;
};

}  // namespace zonepeer
