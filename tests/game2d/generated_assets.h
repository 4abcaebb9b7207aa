#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <ostream>

/// Asset keys print as text in test names and failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

// The assets the build generates, as the runtime asset folder holds them.
namespace generated {

inline const QString kAssetDir = QStringLiteral(VIRNAK_ASSET_DIR);

inline QByteArray readAsset(const QString& key) {
    QFile file(kAssetDir + QLatin1Char('/') + key);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The keys of the asset manifest that start with `prefix` and end with `suffix`, in manifest order.
inline QStringList manifestKeys(const QString& prefix, const QString& suffix) {
    QStringList keys;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(readAsset(QStringLiteral("asset_manifest.json"))).array()) {
        const QString key = value.toString();
        if (key.startsWith(prefix) && key.endsWith(suffix)) keys << key;
    }
    return keys;
}

/// The folder part of a key, with its trailing "/".
inline QString folderOf(const QString& key) {
    return key.left(key.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace generated
