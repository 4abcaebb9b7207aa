/*
 * Keeps the online flag current by passing a trigger through a chain of coroutines. refresh()
 * admits one run at a time, runRefresh() awaits probeOnline(), and that asks the platform first
 * and turns to reachable() only when some connection exists. The answer travels back up to
 * runRefresh(), which publishes it and plans the next check. Each coroutine takes a lifetime guard
 * before it suspends and tests it after, because stop() or the destructor can run in between.
 */
#include "net/connectivity_controller.h"

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>

namespace core {

namespace {

bool hasAddress(const desktop::HostLookupResult& result) {
    // Only the first address is examined, so a list that starts with a null address counts as no
    // answer.
    return !result.addresses.isEmpty() && !result.addresses.first().isNull();
}

}  // namespace

/// One name lookup against its time-out: whichever ends first resumes the waiting probe, once.
/// Copies share one state, as the coroutine machinery may await a copy.
class ConnectivityController::LookupRace {
public:
    enum class Outcome { Online, Offline, Dropped };

    bool await_ready() const noexcept { return state_->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    Outcome await_resume() const noexcept { return *state_->outcome; }

    void finish(Outcome outcome) const {
        if (state_->outcome) return;
        state_->outcome = outcome;
        // The waiter is taken out before it resumes, because the rest of the coroutine runs inside
        // this call. With no waiter yet, the stored outcome makes await_ready() true and the later
        // co_await does not suspend.
        if (auto waiter = std::exchange(state_->waiter, nullptr)) waiter.resume();
    }

private:
    struct State {
        std::optional<Outcome> outcome;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

ConnectivityController::ConnectivityController(NetworkStateService& network, desktop::HostResolver& resolver,
                                               base::Scheduler& scheduler, QString probeHost)
    : network_(network), resolver_(resolver), scheduler_(scheduler), probeHost_(std::move(probeHost)) {
    networkEvents_ =
        network_.onConnectivityChanged().listen([this](const desktop::ConnectionKinds&) { refresh(); });
    refresh();
}

ConnectivityController::~ConnectivityController() { stop(); }

void ConnectivityController::stop() {
    stopped_ = true;
    // The guards must fail before finish() below, which resumes the probe at once; otherwise it
    // would go on to use the members.
    lifetime_.invalidate();
    networkEvents_.cancel();
    recheck_.cancel();
    if (auto race = std::move(lookup_)) {
        scheduler_.cancel(lookupTimeout_);
        resolver_.cancel(lookupId_);
        race->finish(LookupRace::Outcome::Dropped);  // the suspended probe ends and sees the checks over
    }
    // runRefresh() leaves early on a dead guard without clearing the flag, so it is cleared here.
    inFlight_ = false;
}

void ConnectivityController::refresh() {
    if (inFlight_ || stopped_) return;
    inFlight_ = true;
    runRefresh();
}

QCoro::Task<> ConnectivityController::runRefresh() {
    const base::LifetimeGuard guard = lifetime_.guard();
    const bool online = co_await probeOnline();
    if (!guard) co_return;
    online_.setValue(online);
    if (!guard) co_return;  // a listener may have disposed of us
    scheduleRecheck(online);
    // Cleared last, so a listener that calls refresh() from setValue() is still turned away.
    inFlight_ = false;
}

QCoro::Task<bool> ConnectivityController::probeOnline() {
    const base::LifetimeGuard guard = lifetime_.guard();
    const std::optional<desktop::ConnectionKinds> kinds = co_await network_.checkConnectivity();
    if (!guard || !kinds) co_return false;  // a platform that cannot tell counts as offline
    // all_of is true for an empty list, so no kinds at all also means no connection. None beside
    // another kind still goes on to the lookup.
    const bool noConnection = std::all_of(kinds->begin(), kinds->end(), [](desktop::ConnectionKind k) {
        return k == desktop::ConnectionKind::None;
    });
    if (noConnection) co_return false;
    co_return co_await reachable();
}

QCoro::Task<bool> ConnectivityController::reachable() {
    using Outcome = LookupRace::Outcome;
    const base::LifetimeGuard guard = lifetime_.guard();
    auto race = std::make_shared<LookupRace>();
    lookup_ = race;
    // Both callbacks hold the race and not the controller, so a late one touches nothing but the
    // shared state.
    lookupTimeout_ = scheduler_.singleShot(kProbeTimeoutMs, [race] { race->finish(Outcome::Offline); });
    // Every failure of the lookup (unknown host, socket or resolver error) reads as offline.
    lookupId_ = resolver_.lookup(probeHost_, [race](const desktop::HostLookupResult& result) {
        race->finish(hasAddress(result) ? Outcome::Online : Outcome::Offline);
    });
    const Outcome outcome = co_await *race;
    // On a dead guard stop() has already cancelled both sides, and the members may be gone.
    if (!guard) co_return false;
    scheduler_.cancel(lookupTimeout_);
    resolver_.cancel(lookupId_);
    lookup_.reset();
    co_return outcome == Outcome::Online;
}

void ConnectivityController::scheduleRecheck(bool online) {
    // At most one re-check is pending. If a network event starts a probe 2 s into the wait and it
    // fails, a full 5 s wait begins after that probe.
    recheck_.cancel();
    if (!online) recheck_.startSingleShot(scheduler_, kRecheckMs, [this] { refresh(); });
}

}  // namespace core
