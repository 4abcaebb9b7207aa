#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "storage/key_value_store.h"

namespace core {

/// The values of a preferences file: the text members of its JSON object. Other members, and a
/// file that is not a JSON object, read as nothing.
QHash<QString, QString> decodePreferences(const QByteArray& bytes);
/// The file form of `values`, which `decodePreferences` reads back as the same values.
QByteArray encodePreferences(const QHash<QString, QString>& values);

/// Local preferences: text values kept in one JSON object in a file. Every write replaces the
/// file atomically, so a crash leaves the old or the new contents, never half of them.
class PreferencesStore final : public storage::KeyValueStore {
public:
    /// The largest preferences file read; a larger one counts as malformed.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    /// Opens the store at `path` (the file is made at the first write). A malformed file counts as
    /// empty and is replaced at the next write. Fails, with the reason in `error`, when the folder
    /// cannot be made or an existing file cannot be read.
    static std::unique_ptr<PreferencesStore> open(const QString& path, QString* error);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    const QString& path() const { return path_; }

private:
    explicit PreferencesStore(QString path) : path_(std::move(path)) {}
    bool save(const QHash<QString, QString>& values) const;

    QString path_;
    QHash<QString, QString> values_;
};

/// The process's preferences store, or the reason it could not be opened.
struct PreferencesOpen {
    storage::KeyValueStore* store = nullptr;
    QString error;
};

/// Opens the process's preferences ("preferences.json" in the application-support folder) at
/// the first call; later calls return the same store, or the same failure (never retried).
QCoro::Task<PreferencesOpen> openPreferences();

}  // namespace core
