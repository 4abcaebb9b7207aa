/*
 * Turns each store operation into one method call on the plug-in's channel and decodes the answer.
 * The members hand the messenger pointer, and for writes the shared mark, to free coroutines that
 * hold their own copies, so an answer can arrive after the store has gone. Failed calls become
 * false for changes and a marked StoreRead for reads.
 */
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

// Nothing of the store is touched after the await but the shared mark.
QCoro::Task<bool> writeEntry(engine::BinaryMessenger* messenger, engine::EncodableValue arguments,
                             std::shared_ptr<bool> runOnly) {
    if (messenger == nullptr) co_return false;
    const engine::MethodResult result = co_await PlatformCall(*messenger, kChannel, "write", std::move(arguments));
    // A failed write leaves the mark as the last successful one set it.
    if (!result.isSuccess()) co_return false;
    const auto* map = result.value.get<engine::EncodableMap>();
    const engine::EncodableValue* mark = map != nullptr ? engine::findInMap(*map, "runOnly") : nullptr;
    // An answer that is no map, lacks the entry or holds something other than a bool counts as
    // false.
    const auto* flag = mark != nullptr ? mark->get<bool>() : nullptr;
    *runOnly = flag != nullptr && *flag;
    co_return true;
}

QCoro::Task<storage::StoreRead> readEntry(engine::BinaryMessenger* messenger, QString key) {
    // The second value marks the read as failed, which keeps it apart from a key that merely has
    // no entry.
    if (messenger == nullptr) co_return storage::StoreRead{std::nullopt, true};
    const engine::MethodResult result = co_await PlatformCall(*messenger, kChannel, "read", keyArguments(key));
    if (!result.isSuccess()) co_return storage::StoreRead{std::nullopt, true};
    const auto* value = result.value.get<std::string>();
    // A successful answer without a string means there is no entry, so it is not marked as failed.
    if (value == nullptr) co_return storage::StoreRead{};
    co_return storage::StoreRead{QString::fromStdString(*value)};
}

}  // namespace

QCoro::Task<std::optional<QString>> ChannelKeyValueStore::read(QString key) {
    // The failure mark is dropped here: a caller that must tell a failed read from an absent key
    // needs readChecked().
    const storage::StoreRead result = co_await readEntry(messenger_, std::move(key));
    co_return result.value;
}

QCoro::Task<storage::StoreRead> ChannelKeyValueStore::readChecked(QString key) {
    return readEntry(messenger_, std::move(key));
}

QCoro::Task<bool> ChannelKeyValueStore::write(QString key, QString value) {
    // Passing the shared pointer by value keeps the flag alive until the write ends.
    return writeEntry(messenger_, engine::EncodableMap{{"key", key.toStdString()}, {"value", value.toStdString()}},
                      runOnly_);
}

QCoro::Task<bool> ChannelKeyValueStore::remove(QString key) {
    return change(messenger_, "delete", keyArguments(key));
}

}  // namespace core
