/*
 * Keeps one realtime socket per signed-in user, replaces it when it ends, and holds the party
 * membership beside it. Each new socket gets the next generation number, which its callbacks
 * carry; putting a socket aside moves the number on, so late callbacks from it are ignored. A dead
 * or dropped socket starts the timer, whose tryReconnect makes a new one through ensureSocket or
 * schedules itself again. Party changes update the state first and then call onPartyChanged,
 * independently of the socket.
 */
#include "state/party_controller.h"

#include <algorithm>

#include "base/log.h"

namespace social {

namespace {

// Closing never waits and its errors are of no interest.
void closeDetached(RealtimeClientPtr client) {
    if (!client) return;
    // The lambda captures nothing and takes the client as a parameter, which lives in the
    // coroutine frame and keeps the client alive until closing ends.
    [](RealtimeClientPtr owned) -> QCoro::Task<> { co_await owned->close(); }(std::move(client));
}

}  // namespace

PartyController::PartyController(RealtimeConnector connector, const base::Clock& clock, base::Scheduler& scheduler,
                                 std::function<std::optional<nakama::Session>()> currentSession)
    : connector_(std::move(connector)),
      clock_(clock),
      scheduler_(scheduler),
      currentSession_(std::move(currentSession)) {}

PartyController::~PartyController() {
    tornDown_ = true;
    reconnectTimer_.cancel();
    ++generation_;
    closeDetached(std::exchange(socket_, nullptr));
}

RealtimeClientPtr PartyController::ensureSocket(const nakama::Session& session) {
    if (tornDown_) return nullptr;
    if (socket_ && socketUserId_ == session.userId()) return socket_;
    if (socket_) putAside();
    // Making a client does not wait for its connection, so there is never a connect in flight to share.
    connect(session);
    return socket_;
}

void PartyController::connect(const nakama::Session& session) {
    socketUserId_ = session.userId();
    // The number is taken before the connector runs because both the callbacks and the instance
    // key need it.
    const int generation = ++generation_;
    nakama::RealtimeClient::Callbacks callbacks;
    callbacks.onDone = [guard = lifetime_.guard(), this, generation] {
        if (guard) onSocketDead(generation);
    };
    callbacks.onError = [guard = lifetime_.guard(), this, generation](const QString& error) {
        if (!guard) return;
        base::logLine(QStringLiteral("party"), QStringLiteral("realtime socket 오류: ") + error);
        onSocketDead(generation);
    };
    socket_ = connector_(session, QStringLiteral("virnak_%1").arg(generation), std::move(callbacks));
}

void PartyController::putAside() {
    ++generation_;
    closeDetached(std::exchange(socket_, nullptr));
}

void PartyController::onSocketDead(int generation) {
    // If socket 3 reports its end after socket 4 was made, 3 differs from 4 and the live socket
    // stays untouched.
    if (generation != generation_ || tornDown_) return;
    socket_.reset();
    scheduleReconnect();
}

void PartyController::scheduleReconnect() {
    // Zero attempts wait 1 second, three wait 8, and five or more wait 30; the cap keeps the index
    // inside the table.
    const auto delay = kReconnectDelaysSec[std::size_t(std::min(reconnectAttempts_, 5))];
    reconnectTimer_.startSingleShot(scheduler_, std::int64_t(delay) * 1000, [this] { tryReconnect(); });
}

void PartyController::tryReconnect() {
    // A caller of ensureSocket may have made a socket while the timer ran.
    if (socket_ || tornDown_) return;
    ++reconnectAttempts_;
    const auto session = currentSession_();
    if (session && !session->isExpired(clock_.nowMs())) {
        // A new client is not yet a healthy one: the attempts are counted until a join succeeds on it.
        if (ensureSocket(*session)) {
            // Listeners are told after the socket is in place, so they can rejoin on it at once.
            // Sockets made by a direct ensureSocket call are not announced here.
            socketGeneration_.setValue(generation_);
            return;
        }
    }
    // With no session or an expired one the chain goes on at growing delays until a usable session
    // appears or signOut cancels it.
    scheduleReconnect();
}

void PartyController::dropSocket() {
    if (tornDown_) return;
    putAside();
    scheduleReconnect();
}

void PartyController::socketJoined(const RealtimeClientPtr& socket) {
    // A late join on a replaced socket says nothing about the current one, so it leaves the count
    // alone.
    if (socket && socket == socket_) reconnectAttempts_ = 0;
}

void PartyController::signOut() {
    reconnectTimer_.cancel();
    reconnectAttempts_ = 0;
    putAside();
    socketUserId_.clear();
}

QCoro::Task<> PartyController::teardown() {
    tornDown_ = true;
    reconnectTimer_.cancel();
    ++generation_;
    RealtimeClientPtr client = std::exchange(socket_, nullptr);
    // The client is held locally, and no member is touched after this wait.
    if (client) co_await client->close();
}

QString PartyController::ensureParty() {
    const PartyState& current = state_.value();
    // An existing membership is returned unchanged, without calling onPartyChanged.
    if (current.inParty && !current.partyId.isEmpty()) return current.partyId;
    const QString id = generateSecurePartyId();
    setParty(id, true);
    return id;
}

bool PartyController::joinParty(const QString& partyId) {
    if (partyId.isEmpty()) return false;
    setParty(partyId, false);
    return true;
}

void PartyController::leaveParty() {
    state_.setValue(PartyState::none());
    if (onPartyChanged) onPartyChanged(QString(), false);
}

void PartyController::setParty(const QString& partyId, bool leader) {
    state_.setValue(PartyState{true, partyId});
    if (onPartyChanged) onPartyChanged(partyId, leader);
}

}  // namespace social
