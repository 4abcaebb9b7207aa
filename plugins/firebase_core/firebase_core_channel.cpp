#include "firebase_core_channel.h"

#include <QUrl>

#include "engine/method_channel.h"

namespace firebase_plugins {

namespace {

QString stringArgument(const engine::EncodableValue& arguments, const char* name) {
    const auto* map = arguments.get<engine::EncodableMap>();
    const engine::EncodableValue* value = map != nullptr ? engine::findInMap(*map, name) : nullptr;
    const auto* text = value != nullptr ? value->get<std::string>() : nullptr;
    return text != nullptr ? QString::fromStdString(*text) : QString();
}

QCoro::Task<> answerInitialize(IdentityHost& host, identity::IdentityConfig config, engine::MethodReply reply) {
    const auto guard = host.guard();
    co_await host.initialize(std::move(config));
    if (!guard) co_return;
    reply.success();
}

}  // namespace

void serveFirebaseCore(engine::BinaryMessenger& messenger, IdentityHost& host) {
    engine::MethodChannel(messenger, kCoreChannel)
        .setMethodCallHandler([&host](const engine::MethodCall& call, engine::MethodReply reply) {
            if (call.method != "initializeApp") {
                reply.notImplemented();
                return;
            }
            // The REST API finds the project through the API key; "projectId" is not needed here.
            const auto config = identity::IdentityConfig::forEndpoint(
                QUrl(stringArgument(call.arguments, "endpoint")), stringArgument(call.arguments, "apiKey"));
            if (!config.isUsable()) {
                reply.error("no-options", "identity endpoint or API key missing");
                return;
            }
            answerInitialize(host, config, std::move(reply));
        });
}

}  // namespace firebase_plugins
