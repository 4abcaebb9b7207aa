#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/stream.h"
#include "net/one_shot.h"
#include "protocol/welcome.h"
#include "protocol/zone_packet.h"

class QUdpSocket;

namespace zone {

/// What the handshake sends in HELLO.
struct HelloRequest {
    QString accountId;
    QString characterId;
    QString nonce;
    int appearance = 0;  // 0 male, 1 female
    QString name;
    QString mapId;
    int arriveX = 0;  // cm
    int arriveY = 0;  // cm
};

/// The outcome of the handshake.
struct HelloResult {
    bool ok = false;
    QString text;  // the WELCOME line on success, else the failure text or the KICKED/ERROR line
    std::optional<std::int64_t> sid;
    ZoneTuning tuning;
    std::optional<QString> assignedMapId;
    std::optional<bool> autoCombatDefault;
    bool operator==(const HelloResult&) const = default;
};

/// One unacknowledged reliable command.
struct PendingAttack {
    QString line;
    std::int64_t sentAtMs = 0;
    int retries = 0;
};

enum class AttackRetryDecision { wait, resend, giveUp };

/// The client end of one zone session over UDP: handshake, keep-alive, every command line, reliable
/// delivery of the commands whose effect must not be lost, and the farewell. One client serves one
/// session. Datagrams from any address other than the server's are ignored.
class V5ZoneClient {
public:
    static constexpr std::int64_t kHandshakeTimeoutMs = 4000;
    static constexpr std::int64_t kPingIntervalMs = 2000;
    static constexpr std::int64_t kRetryTickMs = 100;
    static constexpr std::int64_t kRetryAfterMs = 200;
    static constexpr int kMaxRetries = 3;
    static constexpr int kByeCount = 3;
    static constexpr std::int64_t kByeWaitMs = 120;

    V5ZoneClient(QString host, int port, base::Clock& clock, base::Scheduler& scheduler);
    ~V5ZoneClient();
    V5ZoneClient(const V5ZoneClient&) = delete;
    V5ZoneClient& operator=(const V5ZoneClient&) = delete;

    /// Binds a socket, sends HELLO once and waits up to 4 s for WELCOME, KICKED or ERROR.
    QCoro::Task<HelloResult> connect(HelloRequest request);
    /// Every received message except ACK lines; delivered on a later loop turn.
    base::Stream<ZonePacket> packets() const { return packets_.stream(); }
    /// Says farewell (three BYE and a 120 ms pause) when asked, then shuts down. Idempotent.
    QCoro::Task<> close(bool sendBye);

    const QString& host() const { return host_; }
    int port() const { return port_; }
    bool isClosed() const { return closed_; }
    bool hasSocket() const { return socket_ != nullptr; }
    /// The local port of the bound socket, 0 without one.
    quint16 localPort() const;
    std::size_t pendingCount() const { return pending_.size(); }

    void sendInput(int ix, int iy);
    void sendAttack();
    void sendSkill(const QString& skillId);
    void sendAuto(bool on, int huntXCm = 0, int huntYCm = 0, int leashCm = -1);
    void sendChooseStatPoint(const QString& stat);
    void sendChooseStatBatch(const QList<int>& values);
    void sendEquip(const QString& itemId);
    void sendUnequip(const QString& slot);
    void sendUseItem(const QString& itemId);
    /// Returns the sequence number used, or -1 without a socket.
    int sendOpenBox(const QString& itemId);
    void sendEnhance(const QString& setId);
    void sendExchange(const QString& exchangeId, int count);
    void sendQuest(const QString& questId, int npcId, const QString& skillId = {});
    void sendTradeReady(bool ready);
    void sendInvRequest();
    void sendProgRequest();
    void sendChat(const QString& text);
    void sendDmBubble(const QString& peerId, const QString& text);
    void sendWhois(std::int64_t sid);
    void sendPartyInvite(std::int64_t sid, const QString& partyId);
    void sendPartyDecline(std::int64_t inviterId);
    void sendPartyCancel(std::int64_t sid);
    void sendPartyPromote(std::int64_t sid);
    void sendPartyKick(std::int64_t sid);
    void sendSetParty(const QString& partyId, bool created);
    void sendPartyLeadStart();
    void sendPartyLeadStop();
    void sendPartyLeadAccept(std::int64_t leadId, std::int64_t leaderSid);
    void sendPartyLeadDecline(std::int64_t leadId, std::int64_t leaderSid);
    void sendPartyLeadRange(int metres);
    void sendTradeRequest(std::int64_t sid);
    void sendTradeAccept(std::int64_t sid);
    void sendTradeDecline(std::int64_t sid);
    void sendTradeCancelReq(std::int64_t sid);
    void sendTradeSetGear(const QString& itemId, int count);
    void sendTradeSetPotion(const QString& itemId, int count);
    void sendTradeClearOffer();
    void sendTradeCancel();

    /// The HELLO line for a request (the name made safe for one token).
    static QString helloLine(const HelloRequest& request);
    /// The decision of one resend tick for one entry.
    static AttackRetryDecision decideRetry(const PendingAttack& entry, std::int64_t nowMs);

private:
    bool bindSocket(QString& error);
    void readPendingDatagrams();
    void handleDatagram(const QByteArray& datagram);
    void handleHandshakeLine(const ZonePacket& packet, const QByteArray& datagram);
    void finishHandshake(HelloResult result);
    bool sendText(const QString& line);
    void sendPlain(const char* word, const QStringList& args = {});
    std::optional<std::int64_t> sendNumbered(const char* word, const QStringList& args);
    std::optional<std::int64_t> sendReliable(const char* word, const QStringList& args);
    void sendPing();
    void tickAttackRetry();
    void shutdown();
    void retireSocket();

    QString host_;
    int port_;
    base::Clock& clock_;
    base::Scheduler& scheduler_;
    QHostAddress address_;
    std::unique_ptr<QUdpSocket> socket_;
    base::StreamController<ZonePacket> packets_;
    bool packetsClosed_ = false;
    base::ScopedTimer pingTimer_;
    base::ScopedTimer handshakeTimer_;
    base::ScopedTimer retryTimer_;
    int pingCounter_ = 0;
    std::int64_t seq_ = 0;
    std::map<std::int64_t, PendingAttack> pending_;  // numbers only grow, so key order is send order
    std::optional<OneShot<HelloResult>> handshake_;
    bool farewellStarted_ = false;
    bool closed_ = false;
    base::Lifetime lifetime_;
};

}  // namespace zone
