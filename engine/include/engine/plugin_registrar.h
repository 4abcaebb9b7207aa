#pragma once

#include <functional>
#include <string>

#include "engine/binary_messenger.h"
#include "virnak_engine.h"

namespace engine {

/// Given to one plug-in at registration: its name and the platform side of the message channels.
/// Every handler the plug-in sets through it is reported to the engine under the plug-in's name.
class PluginRegistrar {
public:
    using ChannelListener = std::function<void(const std::string& plugin, const std::string& channel)>;

    PluginRegistrar(std::string name, BinaryMessenger& platform, ChannelListener onChannel);

    const std::string& name() const { return name_; }
    BinaryMessenger& messenger() { return messenger_; }

    static PluginRegistrar& fromRef(VirnakPluginRegistrarRef ref) {
        return *reinterpret_cast<PluginRegistrar*>(ref);
    }
    VirnakPluginRegistrarRef toRef() { return reinterpret_cast<VirnakPluginRegistrarRef>(this); }

private:
    class ReportingMessenger : public BinaryMessenger {
    public:
        ReportingMessenger(PluginRegistrar& owner, BinaryMessenger& target) : owner_(owner), target_(target) {}
        void send(const std::string& channel, Bytes message, ReplyHandler onReply) override;
        void setMessageHandler(const std::string& channel, MessageHandler handler) override;

    private:
        PluginRegistrar& owner_;
        BinaryMessenger& target_;
    };

    std::string name_;
    ChannelListener onChannel_;
    ReportingMessenger messenger_;
};

/// Registers a plug-in whose work is not built yet: every call on `channel` is answered with
/// the error "unimplemented", never with a made-up success.
void registerUnimplementedChannel(VirnakPluginRegistrarRef registrar, const std::string& channel);

}  // namespace engine
