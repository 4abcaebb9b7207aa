#include "services/channel_key_value_store.h"

#include "services/platform_call.h"

namespace core {

namespace {

constexpr const char* kChannel = "virnak/secure_storage";

engine::EncodableValue keyArguments(const QString& key) {
    return engine::EncodableMap{{"key", key.toStdString()}};
}

// Nothing of the store is touched after the await: the messenger is only used to send.
QCoro::Task<bool> change(engine::BinaryMessenger* messenger, const char* method, engine::EncodableValue arguments) {
    if (messenger == nullptr) co_return false;
    const engine::MethodResult result = co_await PlatformCall(*messenger, kChannel, method, std::move(arguments));
    co_return result.isSuccess();
}

}  // namespace

QCoro::Task<std::optional<QString>> ChannelKeyValueStore::read(QString key) {
    if (messenger_ == nullptr) co_return std::nullopt;
    const engine::MethodResult result = co_await PlatformCall(*messenger_, kChannel, "read", keyArguments(key));
    const auto* value = result.isSuccess() ? result.value.get<std::string>() : nullptr;
    if (value == nullptr) co_return std::nullopt;
    co_return QString::fromStdString(*value);
}

QCoro::Task<bool> ChannelKeyValueStore::write(QString key, QString value) {
    return change(messenger_, "write",
                  engine::EncodableMap{{"key", key.toStdString()}, {"value", value.toStdString()}});
}

QCoro::Task<bool> ChannelKeyValueStore::remove(QString key) {
    return change(messenger_, "delete", keyArguments(key));
}

}  // namespace core
