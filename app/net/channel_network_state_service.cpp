/*
 * Exchanges connectivity state with the platform over one method channel, in both directions.
 * Changes pushed by the platform go to changes_, while checkConnectivity asks for the present
 * state; both pass through decodeKinds.
 */
#include "net/channel_network_state_service.h"

#include "base/log.h"
#include "services/platform_call.h"

namespace core {

namespace {
constexpr const char* kChannel = "virnak/connectivity";
}

ChannelNetworkStateService::ChannelNetworkStateService(engine::BinaryMessenger& messenger)
    : messenger_(messenger), channel_(messenger, kChannel) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodReply reply) {
        if (call.method != "onConnectivityChanged") {
            reply.notImplemented();
            return;
        }
        // A list that cannot be decoded adds no change, yet the platform still gets a success
        // reply.
        if (auto kinds = decodeKinds(call.arguments)) changes_.add(*kinds);
        reply.success();
    });
}

// The handler captures `this`, so it is replaced by an empty one before the object goes.
ChannelNetworkStateService::~ChannelNetworkStateService() { channel_.setMethodCallHandler({}); }

QCoro::Task<std::optional<desktop::ConnectionKinds>> ChannelNetworkStateService::checkConnectivity() {
    const engine::MethodResult result = co_await PlatformCall(messenger_, kChannel, "check");
    // The caller gets the same empty result for a failed call as for an undecodable answer; just
    // the failed call is logged here.
    if (!result.isSuccess()) {
        base::logLine(QStringLiteral("connectivity"),
                      QStringLiteral("check failed: %1").arg(QString::fromStdString(result.errorCode)));
        co_return std::nullopt;
    }
    co_return decodeKinds(result.value);
}

std::optional<desktop::ConnectionKinds> ChannelNetworkStateService::decodeKinds(const engine::EncodableValue& value) {
    const auto* names = value.get<engine::EncodableList>();
    // All or nothing: a wrong type, an empty list or one unknown name among known ones gives no
    // result, so a partial list is never passed on.
    if (names == nullptr || names->empty()) return std::nullopt;
    desktop::ConnectionKinds kinds;
    for (const auto& name : *names) {
        const auto* text = name.get<std::string>();
        if (text == nullptr) return std::nullopt;
        const auto kind = desktop::connectionKindFromName(QString::fromStdString(*text));
        if (!kind) return std::nullopt;
        kinds.push_back(*kind);
    }
    return kinds;
}

}  // namespace core
