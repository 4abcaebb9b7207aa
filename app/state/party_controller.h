#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "nakama/realtime_client.h"
#include "nakama/session.h"
#include "state/party_state.h"

namespace social {

using RealtimeClientPtr = std::shared_ptr<nakama::RealtimeClient>;

/// Opens a realtime client for a session. `instanceKey` ("virnak_" and the socket's generation) names
/// the client; the callbacks report the end of its connection.
using RealtimeConnector = std::function<RealtimeClientPtr(const nakama::Session& session, const QString& instanceKey,
                                                          nakama::RealtimeClient::Callbacks callbacks)>;

/// Owns the one realtime socket of the run and the player's party membership. Users of realtime
/// channels borrow the socket: they call `ensureSocket` before each join or send, compare
/// `generation` with the one they joined on, and call `dropSocket` after a realtime call that timed
/// out. A socket that ends is replaced by itself after a growing back-off (1, 2, 4, 8, 15, then every
/// 30 s) for as long as the controller lives; `socketGeneration` tells of each such replacement. The
/// back-off starts over only once a socket has proved healthy (a room joined on it, `socketJoined`):
/// a socket that opens and dies at once, again and again, does not reset it.
class PartyController {
public:
    /// `currentSession` gives the account controller's session at the moment (none when signed out).
    PartyController(RealtimeConnector connector, const base::Clock& clock, base::Scheduler& scheduler,
                    std::function<std::optional<nakama::Session>()> currentSession);
    /// Tears the socket down without waiting.
    ~PartyController();
    PartyController(const PartyController&) = delete;
    PartyController& operator=(const PartyController&) = delete;

    const base::ValueNotifier<PartyState>& state() const { return state_; }
    [[nodiscard]] base::Subscription listen(std::function<void(const PartyState&)> listener) {
        return state_.listen(std::move(listener));
    }
    /// The generation written after every successful reconnect of the back-off chain.
    base::ValueNotifier<int>& socketGeneration() { return socketGeneration_; }

    /// The socket of this session's user: the current one, or a new one (the connection opens on
    /// its own; requests wait for it). Another user's socket is put aside first.
    RealtimeClientPtr ensureSocket(const nakama::Session& session);
    /// Closes the current socket without waiting and schedules its replacement.
    void dropSocket();
    /// A channel was joined on `socket`: when it is still the current one, the back-off starts over.
    void socketJoined(const RealtimeClientPtr& socket);
    const RealtimeClientPtr& socket() const { return socket_; }
    int generation() const { return generation_; }
    int reconnectAttempts() const { return reconnectAttempts_; }

    /// The party id, making a new party with the player as its leader when in none.
    QString ensureParty();
    /// Joins the party of an accepted invitation; false for an empty id.
    bool joinParty(const QString& partyId);
    void leaveParty();
    /// Called with (party id, leader) after every change of membership; set by the game page.
    std::function<void(const QString&, bool)> onPartyChanged;

    /// The player signed out: the socket goes, with nothing scheduled, so the next user starts anew.
    void signOut();
    /// Keeps the subscription that calls `signOut` for as long as the controller lives.
    void watchAccount(base::Subscription subscription) { accountWatch_ = std::move(subscription); }
    /// The end of the controller: no reconnect any more; waits for the socket to close.
    QCoro::Task<> teardown();

    /// Delays of the reconnect back-off in seconds, by min(attempts, 5).
    static constexpr std::array<int, 6> kReconnectDelaysSec{1, 2, 4, 8, 15, 30};

private:
    void connect(const nakama::Session& session);
    void onSocketDead(int generation);
    void scheduleReconnect();
    void tryReconnect();
    void setParty(const QString& partyId, bool leader);
    /// Moves the generation on, forgets the socket and closes it without waiting.
    void putAside();

    RealtimeConnector connector_;
    const base::Clock& clock_;
    base::Scheduler& scheduler_;
    std::function<std::optional<nakama::Session>()> currentSession_;
    base::ValueNotifier<PartyState> state_{PartyState::none()};
    base::ValueNotifier<int> socketGeneration_{0};
    RealtimeClientPtr socket_;
    int generation_ = 0;
    QString socketUserId_;
    int reconnectAttempts_ = 0;
    base::ScopedTimer reconnectTimer_;
    bool tornDown_ = false;
    base::Subscription accountWatch_;
    base::Lifetime lifetime_;
};

}  // namespace social
