#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/subscription.h"

namespace desktop {

/// One kind of network connection the machine has; `None` means no connection at all.
enum class ConnectionKind { None, Ethernet, Wifi, Mobile, Bluetooth, Vpn, Other };
using ConnectionKinds = std::vector<ConnectionKind>;

/// "none", "ethernet", "wifi", "mobile", "bluetooth", "vpn" or "other".
QString connectionKindName(ConnectionKind kind);
/// The kind of a name above; nullopt for an unknown name.
std::optional<ConnectionKind> connectionKindFromName(const QString& name);

/// Kinds from the platform's reachability and transport; nullopt when they do not tell
/// (unknown reachability, or a connection over an unknown medium).
std::optional<ConnectionKinds> kindsFromReachability(QNetworkInformation::Reachability reachability,
                                                     QNetworkInformation::TransportMedium medium);
/// Kinds of the interfaces that are up and running, loopback left out; [None] when there is none.
ConnectionKinds kindsFromInterfaces(const QList<QNetworkInterface>& interfaces);

/// The machine's current connection kinds, with a notice at every change.
/// Uses Qt's network-information backend when one loads; otherwise it reads the network
/// interfaces on each query and reports no changes. Create and use on one thread.
class NetworkStateMonitor {
public:
    using Listener = std::function<void(const ConnectionKinds&)>;

    NetworkStateMonitor();
    ~NetworkStateMonitor();
    NetworkStateMonitor(const NetworkStateMonitor&) = delete;
    NetworkStateMonitor& operator=(const NetworkStateMonitor&) = delete;

    /// Never empty: [None] when the machine has no connection.
    ConnectionKinds currentKinds() const;
    /// The platform backend in use, or "interfaces" when none could be loaded.
    QString backendName() const;
    /// Called with the new kinds whenever the platform reports a change, for as long as the
    /// subscription lives.
    [[nodiscard]] base::Subscription listen(Listener listener);

private:
    void publish();

    struct Entry {
        Listener fn;
        bool active = true;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    QObject context_;
    QNetworkInformation* information_ = nullptr;
    std::shared_ptr<Entries> listeners_ = std::make_shared<Entries>();
};

}  // namespace desktop
