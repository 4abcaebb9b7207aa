#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace game {

/// Where the world reads its shipped assets: a folder that holds asset keys such as
/// "assets/render/map/virnak_map.tmx" as relative paths, with the list of all keys in
/// "asset_manifest.json". Set once at start-up (tests point it at the generated assets).
class WorldAssets {
public:
    static void setRoot(const QString& folder);
    static QString root();
    /// The folder plus "/", to prefix an asset key with.
    static QString prefix();

    /// The bytes of an asset, or none when it cannot be read.
    static std::optional<QByteArray> read(const QString& key);
    /// read() on a short-lived worker thread.
    static QCoro::Task<std::optional<QByteArray>> readInWorker(QString key);
    /// Every asset key of the manifest, in manifest order; none when the manifest cannot be read.
    static std::optional<QStringList> manifestKeys();
    /// Counts the reads so far, per key (tests check what a cache spared).
    static int readCount(const QString& key);
};

}  // namespace game
