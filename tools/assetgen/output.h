#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <map>
#include <mutex>

namespace assetgen {

/// Where generated files go and the record of everything written. Asset keys ("assets/x/y.png") land
/// under the asset folder; build-only files (compiled-in data, the program icon) under the generated
/// folder. Files whose bytes did not change are left untouched, so dependants do not rebuild.
class Output {
public:
    Output(QString assetDir, QString generatedDir);

    /// Writes an asset under its key; thread-safe.
    void writeAsset(const QString& key, const QByteArray& bytes);
    void writeAssetPng(const QString& key, const QImage& image);
    /// Writes a build-only file under the generated folder; thread-safe.
    void writeGenerated(const QString& relativePath, const QByteArray& bytes);

    /// Writes "asset_manifest.json" (the sorted asset keys) into the asset folder and
    /// "assetgen_manifest.txt" (every file with its size and SHA-256) into the generated folder.
    void writeManifests();

    static QByteArray encodePng(const QImage& image);

private:
    void writeFile(const QString& path, const QByteArray& bytes);

    QString assetDir_;
    QString generatedDir_;
    std::mutex mutex_;
    std::map<QString, QByteArray> assets_;     // key -> digest line
    std::map<QString, QByteArray> generated_;  // path -> digest line
};

}  // namespace assetgen
