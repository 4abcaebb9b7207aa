#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <tuple>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "net/v5_zone_client.h"
#include "protocol/zone_message.h"
#include "state/closable_stream.h"
#include "state/zone_session_state.h"

namespace zone {

/// What a connect needs: the character, the enter ticket's account id, nonce and zone address.
struct ZoneConnectRequest {
    QString accountId;
    QString characterId;
    QString name;
    QString nonce;
    QString udpAddr;
    int appearance = 0;
    int arriveX = 0;
    int arriveY = 0;
    QString mapId = QStringLiteral("virnak_2km");
};

/// The one owner of the live zone session: creates a client for each connect, publishes the
/// session's state, and fans every server message out on streams that live as long as it does.
class ZoneSessionController {
public:
    ZoneSessionController(base::Clock& clock, base::Scheduler& scheduler);
    /// Disposes (below).
    ~ZoneSessionController();
    ZoneSessionController(const ZoneSessionController&) = delete;
    ZoneSessionController& operator=(const ZoneSessionController&) = delete;

    base::ValueNotifier<ZoneSessionState>& state() { return state_; }
    const ZoneSessionState& stateValue() const { return state_.value(); }

    /// False at once while connecting or connected; otherwise true when the handshake succeeds.
    QCoro::Task<bool> connect(ZoneConnectRequest request);
    /// Says farewell on the live client, forgets it and goes idle. Works from every state.
    QCoro::Task<> disconnect();
    /// From Kicked, Error or ServerShutdown back to Idle.
    void acknowledgeKick();
    /// Closes every stream and says farewell on the live client without waiting. Idempotent; the
    /// destructor calls it.
    void dispose();
    void chooseStatPoint(const QString& stat);
    void chooseStatBatch(const QList<int>& values);

    /// The client of the live session; read at each send, never kept.
    V5ZoneClient* client() const { return client_.get(); }
    const QString& name() const { return name_; }
    const std::optional<QString>& assignedMapId() const { return assignedMapId_; }
    const std::optional<QDateTime>& lastSnapshotAt() const { return lastSnapshotAt_; }

    base::Stream<Snapshot> snapshots() const { return streamOf<Snapshot>(); }
    base::Stream<EntityAction> events() const { return streamOf<EntityAction>(); }
    base::Stream<ProgressionEvent> progressions() const { return streamOf<ProgressionEvent>(); }
    base::Stream<LvUpPointsEvent> lvUpPoints() const { return streamOf<LvUpPointsEvent>(); }
    base::Stream<ZonePartyEvent> partyEvents() const { return streamOf<ZonePartyEvent>(); }
    base::Stream<ZoneTradeEvent> tradeEvents() const { return streamOf<ZoneTradeEvent>(); }
    base::Stream<ZoneChatEvent> chatEvents() const { return streamOf<ZoneChatEvent>(); }
    base::Stream<ZoneWhois> whoisEvents() const { return streamOf<ZoneWhois>(); }
    base::Stream<InventoryState> inventories() const { return streamOf<InventoryState>(); }
    base::Stream<DropEvent> drops() const { return streamOf<DropEvent>(); }
    base::Stream<EnhanceEvent> enhanceResults() const { return streamOf<EnhanceEvent>(); }
    base::Stream<ExchangeEvent> exchangeResults() const { return streamOf<ExchangeEvent>(); }
    base::Stream<BoxOpenEvent> boxOpenResults() const { return streamOf<BoxOpenEvent>(); }
    base::Stream<QuestEvent> questResults() const { return streamOf<QuestEvent>(); }
    base::Stream<SkillResEvent> skillResults() const { return streamOf<SkillResEvent>(); }
    base::Stream<SkillFxEvent> skillFx() const { return streamOf<SkillFxEvent>(); }
    base::Stream<TeleportEvent> teleportEvents() const { return streamOf<TeleportEvent>(); }
    /// Whether every stream is closed (after disposal).
    bool streamsClosed() const;

    base::ValueNotifier<QList<NpcExchangeWire>>& exchangeList() { return exchangeList_; }
    base::ValueNotifier<QList<QuestWire>>& questList() { return questList_; }

private:
    using Streams =
        std::tuple<ClosableStream<Snapshot>, ClosableStream<EntityAction>, ClosableStream<ProgressionEvent>,
                   ClosableStream<LvUpPointsEvent>, ClosableStream<ZonePartyEvent>,
                   ClosableStream<ZoneTradeEvent>, ClosableStream<ZoneChatEvent>, ClosableStream<ZoneWhois>,
                   ClosableStream<InventoryState>, ClosableStream<DropEvent>, ClosableStream<EnhanceEvent>,
                   ClosableStream<ExchangeEvent>, ClosableStream<BoxOpenEvent>, ClosableStream<QuestEvent>,
                   ClosableStream<SkillResEvent>, ClosableStream<SkillFxEvent>,
                   ClosableStream<TeleportEvent>>;
    struct Dispatch;

    template <typename T>
    base::Stream<T> streamOf() const {
        return std::get<ClosableStream<T>>(streams_).stream();
    }
    struct SessionPackets;
    /// Listens to a new client's packets from its start, so lines right behind WELCOME are kept.
    static base::Subscription listenFromStart(V5ZoneClient& client, const std::shared_ptr<SessionPackets>& packets);
    void install(std::shared_ptr<V5ZoneClient> client, const HelloResult& hello, const ZoneConnectRequest& request,
                 base::Subscription packetSubscription, const std::shared_ptr<SessionPackets>& packets);
    void onPacket(const ZonePacket& packet);
    void onKicked(const ZoneKicked& kicked);
    void onReconnect(const ZoneReconnect& reconnect);
    void onSnapshot(Snapshot snapshot);
    void dropClient();
    static void closeDetached(std::shared_ptr<V5ZoneClient> client, bool sendBye);

    base::Clock& clock_;
    base::Scheduler& scheduler_;
    base::ValueNotifier<ZoneSessionState> state_{ZoneSessionIdle{}};
    QString name_;
    std::shared_ptr<V5ZoneClient> client_;
    base::Subscription packetSubscription_;
    std::optional<QString> assignedMapId_;
    std::optional<QDateTime> lastSnapshotAt_;
    Streams streams_;
    SnapshotDecoder snapshotDecoder_;
    base::ValueNotifier<QList<NpcExchangeWire>> exchangeList_;
    base::ValueNotifier<QList<QuestWire>> questList_;
    int generation_ = 0;  // a disconnect moves it on, so a handshake that ends later is known as stale
    base::Lifetime lifetime_;
};

}  // namespace zone
