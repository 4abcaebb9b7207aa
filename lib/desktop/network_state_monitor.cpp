/*
 * Answers which kinds of connection the machine has, from Qt's network-information backend where
 * it gives a clear answer and from the list of network interfaces otherwise. currentKinds() makes
 * that choice afresh on each call and caches nothing. The backend's change signals run publish(),
 * which asks currentKinds() once and hands the same result to the listeners. Without a backend no
 * signal is connected, so listeners stay silent while queries still work.
 */
#include "desktop/network_state_monitor.h"

#include <algorithm>
#include <array>
#include <utility>

namespace desktop {

namespace {

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

// Both name functions search this table, so a new kind needs a row here and a larger count;
// without one it would be named "other" and read back as Other.
constexpr std::array<std::pair<ConnectionKind, const char*>, 7> kNames{{
    {ConnectionKind::None, "none"},
    {ConnectionKind::Ethernet, "ethernet"},
    {ConnectionKind::Wifi, "wifi"},
    {ConnectionKind::Mobile, "mobile"},
    {ConnectionKind::Bluetooth, "bluetooth"},
    {ConnectionKind::Vpn, "vpn"},
    {ConnectionKind::Other, "other"},
}};

std::optional<ConnectionKind> kindOfMedium(Medium medium) {
    switch (medium) {
        case Medium::Ethernet:
            return ConnectionKind::Ethernet;
        case Medium::WiFi:
            return ConnectionKind::Wifi;
        case Medium::Cellular:
            return ConnectionKind::Mobile;
        case Medium::Bluetooth:
            return ConnectionKind::Bluetooth;
        case Medium::Unknown:
            break;
    }
    return std::nullopt;
}

ConnectionKind kindOfInterface(QNetworkInterface::InterfaceType type) {
    switch (type) {
        case QNetworkInterface::Ethernet:
            return ConnectionKind::Ethernet;
        case QNetworkInterface::Wifi:
            return ConnectionKind::Wifi;
        case QNetworkInterface::Ppp:
            // A PPP link is reported as a VPN, whatever it carries.
            return ConnectionKind::Vpn;
        default:
            return ConnectionKind::Other;
    }
}

// Qt keeps one network-information instance per process; load a backend only once.
QNetworkInformation* loadInformation() {
    // The default backend is tried first, then one that at least reports reachability; if both
    // fail, the instance stays null and callers must allow for that.
    if (QNetworkInformation::instance() == nullptr && !QNetworkInformation::loadDefaultBackend())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return QNetworkInformation::instance();
}

}  // namespace

QString connectionKindName(ConnectionKind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return QString::fromLatin1(name);
    return QStringLiteral("other");
}

std::optional<ConnectionKind> connectionKindFromName(const QString& name) {
    for (const auto& [kind, text] : kNames)
        if (name == QLatin1String(text)) return kind;
    return std::nullopt;
}

std::optional<ConnectionKinds> kindsFromReachability(Reachability reachability, Medium medium) {
    // Being disconnected settles the answer whatever the medium. Local or Site reachability still
    // counts as connected: Site over WiFi gives [Wifi].
    if (reachability == Reachability::Disconnected) return ConnectionKinds{ConnectionKind::None};
    if (reachability == Reachability::Unknown) return std::nullopt;
    if (const auto kind = kindOfMedium(medium)) return ConnectionKinds{*kind};
    return std::nullopt;
}

ConnectionKinds kindsFromInterfaces(const QList<QNetworkInterface>& interfaces) {
    ConnectionKinds kinds;
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        const ConnectionKind kind = kindOfInterface(interface.type());
        // Each kind is listed once, in order of first appearance: two running Ethernet ports and a
        // WiFi card give [Ethernet, Wifi].
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    if (kinds.empty()) kinds.push_back(ConnectionKind::None);
    return kinds;
}

NetworkStateMonitor::NetworkStateMonitor() : information_(loadInformation()) {
    if (information_ == nullptr) return;
    // With context_ as the receiver, both connections end when the monitor is destroyed, so the
    // captured `this` is not used after that. Qt's instance lives on.
    QObject::connect(information_, &QNetworkInformation::reachabilityChanged, &context_,
                     [this] { publish(); });
    QObject::connect(information_, &QNetworkInformation::transportMediumChanged, &context_,
                     [this] { publish(); });
}

NetworkStateMonitor::~NetworkStateMonitor() = default;

ConnectionKinds NetworkStateMonitor::currentKinds() const {
    if (information_ != nullptr) {
        if (auto kinds = kindsFromReachability(information_->reachability(), information_->transportMedium()))
            return *kinds;
    }
    return kindsFromInterfaces(QNetworkInterface::allInterfaces());
}

QString NetworkStateMonitor::backendName() const {
    return information_ != nullptr ? information_->backendName() : QStringLiteral("interfaces");
}

base::Subscription NetworkStateMonitor::listen(Listener listener) {
    auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
    listeners_->push_back(entry);
    std::weak_ptr<Entries> weak = listeners_;
    // The weak pointer lets a subscription outlive the monitor. Clearing `active` also stops
    // delivery to an entry already copied into a running publish().
    return base::Subscription([weak, entry] {
        entry->active = false;
        if (auto listeners = weak.lock()) std::erase(*listeners, entry);
    });
}

void NetworkStateMonitor::publish() {
    const ConnectionKinds kinds = currentKinds();
    // Iterating over a copy keeps the loop valid when a listener subscribes or cancels during the
    // call.
    const auto snapshot = *listeners_;
    for (const auto& entry : snapshot)
        if (entry->active) entry->fn(kinds);
}

}  // namespace desktop
