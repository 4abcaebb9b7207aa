#pragma once

#include "base/stream.h"
#include "engine/method_channel.h"
#include "net/network_state_service.h"

namespace core {

/// The network-state service over the connectivity plug-in's channel "virnak/connectivity".
class ChannelNetworkStateService final : public NetworkStateService {
public:
    /// The messenger must outlive the service.
    explicit ChannelNetworkStateService(engine::BinaryMessenger& messenger);
    ~ChannelNetworkStateService() override;

    QCoro::Task<std::optional<desktop::ConnectionKinds>> checkConnectivity() override;
    base::Stream<desktop::ConnectionKinds> onConnectivityChanged() override { return changes_.stream(); }

    /// The kinds named in a plug-in reply; nullopt when it is not a list of known names.
    static std::optional<desktop::ConnectionKinds> decodeKinds(const engine::EncodableValue& value);

private:
    engine::BinaryMessenger& messenger_;
    engine::MethodChannel channel_;
    base::StreamController<desktop::ConnectionKinds> changes_;
};

}  // namespace core
