/*
 * Holds the preferences in memory in values_ and mirrors them to one JSON file. open() fills the
 * map from disk, read() answers from the map alone, and write() and remove() save a changed copy
 * of the whole map before adopting it. openPreferences() shares one such store across the process.
 */
#include "services/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/bounded_read.h"
#include "base/json.h"
#include "services/app_paths.h"

namespace core {

QHash<QString, QString> decodePreferences(const QByteArray& bytes) {
    QHash<QString, QString> values;
    const auto parsed = base::json::parse(bytes);
    if (!parsed || !parsed->is_object()) return values;
    // Members that are not text are skipped, so they also vanish from the file at the next save,
    // which writes only the decoded values.
    for (const auto& [key, value] : parsed->items())
        if (const auto text = base::json::asString(value))
            values.insert(QString::fromStdString(key), QString::fromStdString(*text));
    return values;
}

QByteArray encodePreferences(const QHash<QString, QString>& values) {
    base::json::Json object = base::json::Json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return base::json::dumpBytes(object);
}

std::unique_ptr<PreferencesStore> PreferencesStore::open(const QString& path, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error != nullptr) *error = reason;
        return std::unique_ptr<PreferencesStore>();
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(path));
    QFile file(path);
    if (!file.exists()) return store;
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // No result from the read becomes an empty array, which decodes to no values, so the store
    // still opens.
    store->values_ = decodePreferences(base::readAtMost(file, kMaxFileBytes).value_or(QByteArray()));
    return store;
}

bool PreferencesStore::save(const QHash<QString, QString>& values) const {
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(encodePreferences(values));
    // QSaveFile writes to a temporary file and renames it here; commit() returns false if an
    // earlier write failed, so a failed write() surfaces at this point.
    return file.commit();
}

QCoro::Task<std::optional<QString>> PreferencesStore::read(QString key) {
    const auto it = values_.constFind(key);
    if (it == values_.cend()) co_return std::nullopt;
    co_return it.value();
}

QCoro::Task<bool> PreferencesStore::write(QString key, QString value) {
    // The change goes into a copy that replaces values_ only after the save succeeds, so after a
    // failure read() still gives the old value.
    QHash<QString, QString> next = values_;
    next.insert(key, value);
    if (!save(next)) co_return false;
    values_ = std::move(next);
    co_return true;
}

QCoro::Task<bool> PreferencesStore::remove(QString key) {
    // Removing an absent key counts as success and leaves the file untouched.
    if (!values_.contains(key)) co_return true;
    QHash<QString, QString> next = values_;
    next.remove(key);
    if (!save(next)) co_return false;
    values_ = std::move(next);
    co_return true;
}

QCoro::Task<PreferencesOpen> openPreferences() {
    struct Opened {
        std::unique_ptr<PreferencesStore> store;
        QString error;
    };
    static const Opened opened = [] {
        Opened result;
        result.store =
            PreferencesStore::open(appSupportDir() + QStringLiteral("/preferences.json"), &result.error);
        return result;
    }();
    // The static keeps ownership; callers borrow the pointer, which is null when opening failed.
    co_return PreferencesOpen{opened.store.get(), opened.error};
}

}  // namespace core
