#pragma once

#include <QCoro/QCoroTask>
#include <optional>

#include "base/stream.h"
#include "desktop/network_state_monitor.h"

namespace core {

/// The platform's network-state service as the application sees it (the connectivity plug-in).
class NetworkStateService {
public:
    virtual ~NetworkStateService() = default;
    /// The current connection kinds; nullopt when the platform could not be asked.
    virtual QCoro::Task<std::optional<desktop::ConnectionKinds>> checkConnectivity() = 0;
    /// The new connection kinds at every change of the network.
    virtual base::Stream<desktop::ConnectionKinds> onConnectivityChanged() = 0;
};

}  // namespace core
