/*
 * Gives each plugin a messenger that forwards to the platform's one and reports the channels on
 * which the plugin installs handlers.
 */
#include "engine/plugin_registrar.h"

#include "engine/method_channel.h"

namespace engine {

PluginRegistrar::PluginRegistrar(std::string name, BinaryMessenger& platform, ChannelListener onChannel)
    : name_(std::move(name)), onChannel_(std::move(onChannel)), messenger_(*this, platform) {}

void PluginRegistrar::ReportingMessenger::send(const std::string& channel, Bytes message, ReplyHandler onReply) {
    target_.send(channel, std::move(message), std::move(onReply));
}

void PluginRegistrar::ReportingMessenger::setMessageHandler(const std::string& channel, MessageHandler handler) {
    // Read before the move, since a moved-from handler no longer tells whether one was given.
    // Removing a handler is not reported.
    const bool adding = static_cast<bool>(handler);
    target_.setMessageHandler(channel, std::move(handler));
    if (adding && owner_.onChannel_) owner_.onChannel_(owner_.name_, channel);
}

void registerUnimplementedChannel(VirnakPluginRegistrarRef registrar, const std::string& channel) {
    if (registrar == nullptr) return;
    // The temporary channel can go at once: the messenger holds the handler, which has its own
    // copy of the channel name.
    MethodChannel(PluginRegistrar::fromRef(registrar).messenger(), channel)
        .setMethodCallHandler([channel](const MethodCall& call, MethodReply reply) {
            reply.error("unimplemented", channel + ": \"" + call.method + "\" is not available in this build");
        });
}

}  // namespace engine
