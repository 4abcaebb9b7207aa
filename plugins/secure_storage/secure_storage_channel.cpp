#include "secure_storage_channel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "engine/method_channel.h"

namespace secure_storage_plugin {

namespace {

// Keys may be named in errors; values never are.
std::optional<QString> stringArgument(const engine::EncodableValue& arguments, const char* name) {
    const auto* map = arguments.get<engine::EncodableMap>();
    if (map == nullptr) return std::nullopt;
    const engine::EncodableValue* value = engine::findInMap(*map, name);
    const auto* text = value != nullptr ? value->get<std::string>() : nullptr;
    if (text == nullptr) return std::nullopt;
    return QString::fromStdString(*text);
}

// Coroutines take what they use as parameters: the handler's captures end with the call.
// A store that could not be read answers an error: an absent entry is a success without a value.
QCoro::Task<> answerRead(storage::KeyValueStore& store, QString key, engine::MethodReply reply) {
    const storage::StoreRead read = co_await store.readChecked(std::move(key));
    if (read.failed)
        reply.error("storage-failed", "the secure store could not be read");
    else
        reply.success(read.value ? engine::EncodableValue(read.value->toStdString()) : engine::EncodableValue());
}

void answerChange(bool done, engine::MethodReply& reply) {
    if (done)
        reply.success();
    else
        reply.error("storage-failed", "the secure store refused the change");
}

// A write kept in memory for this run only says so: {"runOnly": true}.
QCoro::Task<> answerWrite(storage::KeyValueStore& store, QString key, QString value, engine::MethodReply reply) {
    const bool done = co_await store.write(std::move(key), std::move(value));
    if (done && store.keepsForRunOnly())
        reply.success(engine::EncodableMap{{"runOnly", true}});
    else
        answerChange(done, reply);
}

QCoro::Task<> answerRemove(storage::KeyValueStore& store, QString key, engine::MethodReply reply) {
    answerChange(co_await store.remove(std::move(key)), reply);
}

void handleCall(storage::KeyValueStore& store, const engine::MethodCall& call, engine::MethodReply reply) {
    const bool write = call.method == "write";
    if (!write && call.method != "read" && call.method != "delete") {
        reply.notImplemented();
        return;
    }
    const auto key = stringArgument(call.arguments, "key");
    const auto value = write ? stringArgument(call.arguments, "value") : std::nullopt;
    if (!key || (write && !value)) {
        reply.error("invalid-arguments", call.method + " expects a map with a string key" +
                                             (write ? " and a string value" : ""));
        return;
    }
    // Each operation reaches the store here, at once, so the store sees them in the order they arrived.
    if (call.method == "read")
        answerRead(store, *key, std::move(reply));
    else if (write)
        answerWrite(store, *key, *value, std::move(reply));
    else
        answerRemove(store, *key, std::move(reply));
}

}  // namespace

void serveSecureStorage(engine::BinaryMessenger& messenger, storage::KeyValueStore& store) {
    engine::MethodChannel(messenger, kChannel)
        .setMethodCallHandler([&store](const engine::MethodCall& call, engine::MethodReply reply) {
            handleCall(store, call, std::move(reply));
        });
}

}  // namespace secure_storage_plugin
