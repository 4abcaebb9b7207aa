#include "state/zone_session_controller.h"

#include <utility>
#include <vector>

#include "net/zone_address.h"
#include "protocol/zone_wire_words.h"

namespace zone {

/// Routes each decoded message: session-ending lines to the state machine, snapshots and the two
/// lists to their own handling, every other record to the stream of its type.
struct ZoneSessionController::Dispatch {
    ZoneSessionController& c;

    void operator()(std::monostate) const {}
    void operator()(ZoneKicked& kicked) const { c.onKicked(kicked); }
    void operator()(ZoneReconnect& reconnect) const { c.onReconnect(reconnect); }
    void operator()(Snapshot& snapshot) const { c.onSnapshot(std::move(snapshot)); }
    void operator()(ExchangeListMessage& list) const {
        if (!list.entries.isEmpty()) c.exchangeList_.setValue(std::move(list.entries));
    }
    void operator()(QuestListMessage& list) const {
        if (!list.entries.isEmpty()) c.questList_.setValue(std::move(list.entries));
    }
    template <typename Record>
    void operator()(Record& record) const {
        std::get<ClosableStream<Record>>(c.streams_).add(std::move(record));
    }
};

ZoneSessionController::ZoneSessionController(base::Clock& clock, base::Scheduler& scheduler)
    : clock_(clock), scheduler_(scheduler) {}

ZoneSessionController::~ZoneSessionController() {
    dispose();
}

void ZoneSessionController::dispose() {
    packetSubscription_.cancel();
    std::apply([](auto&... stream) { (stream.close(), ...); }, streams_);
    if (client_) closeDetached(std::move(client_), true);
}

bool ZoneSessionController::streamsClosed() const {
    return std::apply([](const auto&... stream) { return (stream.isClosed() && ...); }, streams_);
}

QCoro::Task<bool> ZoneSessionController::connect(ZoneConnectRequest request) {
    const ZoneSessionState& now = state_.value();
    if (std::holds_alternative<ZoneSessionConnecting>(now) ||
        std::holds_alternative<ZoneSessionConnected>(now))
        co_return false;
    name_ = request.name;
    const ZoneAddress address = splitZoneAddress(request.udpAddr);
    state_.setValue(ZoneSessionConnecting{request.udpAddr});

    const int generation = ++generation_;
    auto client = std::make_shared<V5ZoneClient>(address.host, address.port, clock_, scheduler_);
    auto packets = std::make_shared<SessionPackets>();
    base::Subscription packetSubscription = listenFromStart(*client, packets);
    const auto guard = lifetime_.guard();
    // Named locals around co_await: temporaries inside a co_await expression are not safe with every
    // compiler.
    HelloRequest helloRequest{request.accountId, request.characterId, request.nonce,   request.appearance,
                              request.name,      request.mapId,       request.arriveX, request.arriveY};
    QCoro::Task<HelloResult> handshake = client->connect(std::move(helloRequest));
    const HelloResult hello = co_await handshake;
    if (!guard || generation != generation_) {
        // Disposed or disconnected while the handshake ran: a late success is closed, not installed.
        if (hello.ok) closeDetached(std::move(client), true);
        co_return false;
    }
    if (!hello.ok) {
        state_.setValue(ZoneSessionError{hello.text});
        closeDetached(std::move(client), false);
        co_return false;
    }
    install(std::move(client), hello, request, std::move(packetSubscription), packets);
    co_return true;
}

/// A client's packets as the session sees them: those up to its first WELCOME belong to the
/// handshake; later ones wait until the session is installed, then go to the session in order.
struct ZoneSessionController::SessionPackets {
    bool welcomed = false;
    ZoneSessionController* session = nullptr;  // set at install; the subscription then lives in it
    std::vector<ZonePacket> held;
};

base::Subscription ZoneSessionController::listenFromStart(V5ZoneClient& client,
                                                          const std::shared_ptr<SessionPackets>& packets) {
    return client.packets().listen([packets](const ZonePacket& packet) {
        if (!packets->welcomed) {
            packets->welcomed = !packet.bytes && packet.kind() == QLatin1String(wire::kWelcome);
            return;
        }
        if (packets->session)
            packets->session->onPacket(packet);
        else
            packets->held.push_back(packet);
    });
}

void ZoneSessionController::install(std::shared_ptr<V5ZoneClient> client, const HelloResult& hello,
                                    const ZoneConnectRequest& request, base::Subscription packetSubscription,
                                    const std::shared_ptr<SessionPackets>& packets) {
    assignedMapId_ = hello.assignedMapId;
    client_ = std::move(client);
    packetSubscription_ = std::move(packetSubscription);
    const V5ZoneClient* installed = client_.get();
    state_.setValue(ZoneSessionConnected{hello.sid.value_or(0), request.name, request.udpAddr, hello.tuning,
                                         hello.autoCombatDefault});
    // The session's readers have attached on the state change; what already came goes to them now.
    packets->session = this;
    for (const ZonePacket& packet : std::exchange(packets->held, {})) {
        if (client_.get() != installed) break;  // a KICKED among them ended the session
        onPacket(packet);
    }
}

QCoro::Task<> ZoneSessionController::disconnect() {
    ++generation_;
    packetSubscription_.cancel();
    if (auto client = std::move(client_)) {
        const auto guard = lifetime_.guard();
        QCoro::Task<> farewell = client->close(true);
        co_await farewell;
        if (!guard) co_return;
    }
    client_.reset();
    state_.setValue(ZoneSessionIdle{});
}

void ZoneSessionController::acknowledgeKick() {
    const ZoneSessionState& now = state_.value();
    if (std::holds_alternative<ZoneSessionKicked>(now) || std::holds_alternative<ZoneSessionError>(now) ||
        std::holds_alternative<ZoneSessionServerShutdown>(now))
        state_.setValue(ZoneSessionIdle{});
}

void ZoneSessionController::chooseStatPoint(const QString& stat) {
    if (client_) client_->sendChooseStatPoint(stat);
}

void ZoneSessionController::chooseStatBatch(const QList<int>& values) {
    if (client_) client_->sendChooseStatBatch(values);
}

void ZoneSessionController::onPacket(const ZonePacket& packet) {
    ZoneMessage message = decodeZonePacket(packet, clock_.now(), snapshotDecoder_);
    std::visit(Dispatch{*this}, message);
}

void ZoneSessionController::onKicked(const ZoneKicked& kicked) {
    dropClient();
    state_.setValue(ZoneSessionKicked{kicked.reason, name_});
}

void ZoneSessionController::onReconnect(const ZoneReconnect& reconnect) {
    if (std::holds_alternative<ZoneSessionServerShutdown>(state_.value())) return;
    dropClient();
    state_.setValue(ZoneSessionServerShutdown{reconnect.reason});
}

void ZoneSessionController::onSnapshot(Snapshot snapshot) {
    auto& stream = std::get<ClosableStream<Snapshot>>(streams_);
    if (stream.isClosed()) return;
    stream.add(std::move(snapshot));
    lastSnapshotAt_ = clock_.now();
}

void ZoneSessionController::dropClient() {
    packetSubscription_.cancel();
    if (client_) closeDetached(std::move(client_), false);
}

void ZoneSessionController::closeDetached(std::shared_ptr<V5ZoneClient> client, bool sendBye) {
    // The task keeps the client alive until its farewell is done.
    [](std::shared_ptr<V5ZoneClient> c, bool bye) -> QCoro::Task<> {
        QCoro::Task<> closing = c->close(bye);
        co_await closing;
    }(std::move(client), sendBye);
}

}  // namespace zone
