/*
 * Writes generated files under two root folders and keeps a digest line for each, from which the
 * manifests are built at the end. Both public write paths go through writeFile() first and then
 * record the line under the mutex, so a failed write throws and leaves no record. Jobs may write
 * at the same time as long as their paths differ, because the file access itself is not locked.
 */
#include "output.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <stdexcept>

namespace assetgen {
namespace {

QByteArray digestLine(const QString& name, const QByteArray& bytes) {
    return name.toUtf8() + ' ' + QByteArray::number(bytes.size()) + ' ' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

Output::Output(QString assetDir, QString generatedDir)
    : assetDir_(std::move(assetDir)), generatedDir_(std::move(generatedDir)) {}

QByteArray Output::encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80);  // light compression: the generator must stay fast
    if (!writer.write(image)) throw std::runtime_error("PNG encoding failed");
    return bytes;
}

void Output::writeFile(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    // Comparing sizes first avoids reading a file that must differ. An unchanged file keeps its
    // modification time.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
        return;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void Output::writeAsset(const QString& key, const QByteArray& bytes) {
    writeFile(assetDir_ + QLatin1Char('/') + key, bytes);
    const std::lock_guard lock(mutex_);
    // Recorded even when the file was left untouched, so the manifest lists the full set on each
    // run.
    assets_[key] = digestLine(key, bytes);
}

void Output::writeAssetPng(const QString& key, const QImage& image) {
    writeAsset(key, encodePng(image));
}

void Output::writeGenerated(const QString& relativePath, const QByteArray& bytes) {
    writeFile(generatedDir_ + QLatin1Char('/') + relativePath, bytes);
    const std::lock_guard lock(mutex_);
    generated_[relativePath] = digestLine(relativePath, bytes);
}

// Reads both maps without the lock, so call it after the jobs have finished. The maps are sorted
// by key, which makes the result independent of job order.
void Output::writeManifests() {
    QByteArray json = "[\n";
    QByteArray lines;
    bool first = true;
    for (const auto& [key, line] : assets_) {
        json += (first ? "  \"" : ",\n  \"") + key.toUtf8() + '"';
        first = false;
        lines += "asset " + line + '\n';
    }
    json += "\n]\n";
    for (const auto& [path, line] : generated_) lines += "generated " + line + '\n';
    writeFile(assetDir_ + QStringLiteral("/asset_manifest.json"), json);
    writeFile(generatedDir_ + QStringLiteral("/assetgen_manifest.txt"), lines);
}

}  // namespace assetgen
