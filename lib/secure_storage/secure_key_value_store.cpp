/*
 * Sends each operation to the keychain until one comes back unserved. That operation flips a
 * one-way switch, and it and the later ones turn to the in-memory store. Every operation takes a
 * lifetime guard before waiting on the keychain and tests it before touching a member again.
 */
#include "secure_storage/secure_key_value_store.h"

#include "base/log.h"

namespace secure_storage {

SecureKeyValueStore::SecureKeyValueStore(QString service) : keychain_(std::move(service)) {}

QCoro::Task<std::optional<QString>> SecureKeyValueStore::read(QString key) {
    if (inMemory_) co_return co_await memory_.read(key);
    const auto guard = lifetime_.guard();
    const KeychainRead result = co_await keychain_.read(key);
    if (!guard) co_return std::nullopt;
    // NotFound leaves here too, with an empty value: an absent entry is no reason to give up the
    // keychain.
    if (result.status != KeychainStatus::Unavailable) co_return result.value;
    fallBackToMemory(result.problem);
    co_return co_await memory_.read(key);
}

QCoro::Task<storage::StoreRead> SecureKeyValueStore::readChecked(QString key) {
    if (inMemory_) co_return co_await memory_.readChecked(key);
    const auto guard = lifetime_.guard();
    const KeychainRead result = co_await keychain_.read(key);
    // Reported as failed, since nullopt alone would claim that the entry is absent.
    if (!guard) co_return storage::StoreRead{std::nullopt, true};
    if (result.status != KeychainStatus::Unavailable) co_return storage::StoreRead{result.value};
    // What the keychain holds could not be read; memory starts empty, so it cannot stand in.
    fallBackToMemory(result.problem);
    co_return storage::StoreRead{std::nullopt, true};
}

QCoro::Task<bool> SecureKeyValueStore::write(QString key, QString value) {
    if (inMemory_) co_return co_await memory_.write(key, value);
    const auto guard = lifetime_.guard();
    const KeychainWrite result = co_await keychain_.write(key, value);
    if (!guard) co_return false;
    // Stricter than remove(): any status but Ok sends the value to memory.
    if (result.status == KeychainStatus::Ok) co_return true;
    fallBackToMemory(result.problem);
    co_return co_await memory_.write(key, value);
}

QCoro::Task<bool> SecureKeyValueStore::remove(QString key) {
    if (inMemory_) co_return co_await memory_.remove(key);
    const auto guard = lifetime_.guard();
    const KeychainWrite result = co_await keychain_.remove(key);
    if (!guard) co_return false;
    // NotFound counts as success, because the entry is gone either way.
    if (result.status != KeychainStatus::Unavailable) co_return true;
    fallBackToMemory(result.problem);
    co_return co_await memory_.remove(key);
}

void SecureKeyValueStore::fallBackToMemory(const QString& problem) {
    // Several operations can be waiting when the keychain fails; only the first to return logs it.
    if (inMemory_) return;
    inMemory_ = true;
    base::logLine(
        QStringLiteral("secure_storage"),
        QStringLiteral("키링을 사용할 수 없음 — 이번 실행 동안 세션은 메모리에만 보관 (%1)").arg(problem));
}

}  // namespace secure_storage
