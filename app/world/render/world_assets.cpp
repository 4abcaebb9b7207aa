/*
 * Reads resolve a key against one process-wide root folder, which has to be set first because
 * every path is built from its current value. An accepted key is counted before its file is
 * opened, so failed opens count too, while a refused key returns none uncounted. The root and the
 * counts are shared statics without a lock; the worker variant touches them before it hands over a
 * finished path.
 */
#include "world/render/world_assets.h"

#include <QFile>
#include <QHash>
#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "base/worker_pool.h"
#include "world/render/asset_manifest.h"

namespace game {

namespace {
QString& rootFolder() {
    static QString folder;
    return folder;
}
QHash<QString, int>& readCounts() {
    static QHash<QString, int> counts;
    return counts;
}
// Keys come from the map and atlas files we ship; anything that climbs out of the folder is refused.
bool isSafeKey(const QString& key) {
    // The test is purely textual: ".." refuses a key even inside a name such as "a..b.png".
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.contains(QLatin1String(".."));
}
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}
QFuture<std::optional<QByteArray>> readFileInWorker(const QString& path) {
    // The lambda owns a copy of the path, since it may run after the caller's string is gone.
    return QtConcurrent::run(&base::workerPool(), [path] { return readFile(path); });
}
}  // namespace

void WorldAssets::setRoot(const QString& folder) { rootFolder() = folder; }
QString WorldAssets::root() { return rootFolder(); }
QString WorldAssets::prefix() { return rootFolder() + QLatin1Char('/'); }

std::optional<QByteArray> WorldAssets::read(const QString& key) {
    if (!isSafeKey(key)) return std::nullopt;
    ++readCounts()[key];
    return readFile(prefix() + key);
}

QCoro::Task<std::optional<QByteArray>> WorldAssets::readInWorker(QString key) {
    if (!isSafeKey(key)) co_return std::nullopt;
    ++readCounts()[key];
    co_return co_await readFileInWorker(prefix() + key);
}

std::optional<QStringList> WorldAssets::manifestKeys() {
    const auto bytes = readFile(prefix() + QStringLiteral("asset_manifest.json"));
    if (!bytes) return std::nullopt;
    return parseAssetManifest(*bytes);
}

// value() yields 0 for a key never read and adds no entry.
int WorldAssets::readCount(const QString& key) { return readCounts().value(key); }

}  // namespace game
