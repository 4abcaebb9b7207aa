#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/lifetime.h"
#include "base/subscription.h"
#include "base/value_notifier.h"
#include "desktop/host_resolver.h"
#include "net/network_state_service.h"

namespace core {

/// Whether the device is online, for the screens that warn when the internet is unreachable.
/// Combines the platform's network events with a real probe, a name lookup of the game's web
/// host: once at start, at every network change, on refresh(), and every 5 s while offline.
/// At most one probe runs at a time; a trigger during a probe is dropped, not queued. Any failed
/// probe counts as offline. The service, resolver and scheduler must outlive the controller.
class ConnectivityController {
public:
    static constexpr std::int64_t kProbeTimeoutMs = 4000;
    static constexpr std::int64_t kRecheckMs = 5000;

    ConnectivityController(NetworkStateService& network, desktop::HostResolver& resolver,
                           base::Scheduler& scheduler, QString probeHost);
    ~ConnectivityController();
    ConnectivityController(const ConnectivityController&) = delete;
    ConnectivityController& operator=(const ConnectivityController&) = delete;

    /// True (online) until a probe has shown otherwise.
    bool isOnline() const { return online_.value(); }
    /// `listener` is told the new state, only when it changes, while the subscription lives.
    [[nodiscard]] base::Subscription listen(std::function<void(bool)> listener) {
        return online_.listen([listener = std::move(listener)](const bool& online) { listener(online); });
    }

    /// Runs one probe now unless one is running or the checks were stopped (the offline notice's Retry
    /// button calls it).
    void refresh();
    bool probeInFlight() const { return inFlight_; }

    /// Ends the checks for good, as the application leaves: the pending re-check and a running lookup
    /// are cancelled, a probe in flight ends without changing the state, and network events and
    /// refresh() start none again. The last state stays readable.
    void stop();
    bool stopped() const { return stopped_; }

private:
    class LookupRace;

    QCoro::Task<> runRefresh();
    QCoro::Task<bool> probeOnline();
    QCoro::Task<bool> reachable();
    void scheduleRecheck(bool online);

    NetworkStateService& network_;
    desktop::HostResolver& resolver_;
    base::Scheduler& scheduler_;
    QString probeHost_;

    base::ValueNotifier<bool> online_{true};
    base::Subscription networkEvents_;
    base::ScopedTimer recheck_;
    bool inFlight_ = false;
    bool stopped_ = false;
    // The lookup now running, so that disposal can end it.
    std::shared_ptr<LookupRace> lookup_;
    desktop::HostResolver::LookupId lookupId_ = 0;
    base::TimerId lookupTimeout_ = 0;
    base::Lifetime lifetime_;
};

}  // namespace core
