#include "game2d/image_cache.h"

#include <QCoreApplication>
#include <QFuture>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include "base/log.h"
#include "base/worker_pool.h"
#include "game2d/palette_image.h"

namespace game2d {

namespace {
QImage decode(const QString& path, bool fewColoursAsPalette) {
    QImageReader reader(path);
    QImage decoded = reader.read();
    if (decoded.isNull() || decoded.format() == QImage::Format_Indexed8) return decoded;
    if (fewColoursAsPalette) {
        // Colours counted before they are premultiplied, which would lose what clear pixels hold.
        if (decoded.format() != QImage::Format_RGB32) decoded.convertTo(QImage::Format_ARGB32);
        if (QImage palette = paletteImageOfFewColours(decoded); !palette.isNull()) return palette;
    }
    // Palette images stay one byte a pixel (the painter draws them as they are); the rest are
    // made ready for the painter's fast path.
    decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    return decoded;
}
}  // namespace

ImageCache::ImageCache(QString prefix, bool fewColoursAsPalette)
    : prefix_(std::move(prefix)), fewColoursAsPalette_(fewColoursAsPalette) {}

QImage ImageCache::decodeFile(const QString& path, bool fewColoursAsPalette) {
    return decode(path, fewColoursAsPalette);
}
ImageCache::~ImageCache() = default;

QCoro::Task<std::optional<QImage>> ImageCache::load(QString key) {
    if (auto it = images_.constFind(key); it != images_.constEnd()) co_return *it;
    // The frame holds the pending load, so it outlives a clear() while this load waits.
    std::shared_ptr<PendingLoad> pending = pendingLoad(key);
    co_return co_await *pending;
}

void ImageCache::startDecode(const QString& key, const std::shared_ptr<PendingLoad>& pending) {
    const QString path = prefix_ + key;
    std::weak_ptr<int> generation = generation_;
    const int startedIn = *generation_;
    // The continuation is attached before the decode starts, so it always runs later from the event
    // loop, never inside this call: the load stays pending for every prefetch and load until then.
    // It runs on the application's thread even if the cache is gone by then, so that every waiter
    // is resumed.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    promise->future().then(QCoreApplication::instance(), [this, key, path, pending, generation, startedIn](QImage image) {
        std::optional<QImage> result;
        if (image.isNull()) base::logLine(QStringLiteral("game2d"), QStringLiteral("image load failed: ") + path);
        else result = std::move(image);
        auto alive = generation.lock();
        if (alive && *alive == startedIn) {
            pending_.remove(key);
            if (result) images_.insert(key, *result);
        }
        pending->complete(std::move(result));
    });
    base::workerPool().start([promise, path, palette = fewColoursAsPalette_] {
        promise->addResult(decode(path, palette));
        promise->finish();
    });
}

void ImageCache::prefetch(const QString& key) {
    if (!images_.contains(key)) pendingLoad(key);
}

std::shared_ptr<ImageCache::PendingLoad> ImageCache::pendingLoad(const QString& key) {
    std::shared_ptr<PendingLoad> pending = pending_.value(key);
    if (!pending) {
        pending = std::make_shared<PendingLoad>();
        pending_.insert(key, pending);
        startDecode(key, pending);
    }
    return pending;
}

void ImageCache::add(const QString& key, QImage image) { images_.insert(key, std::move(image)); }

bool ImageCache::containsKey(const QString& key) const { return images_.contains(key) || pending_.contains(key); }

std::optional<QImage> ImageCache::fromCache(const QString& key) const {
    auto it = images_.constFind(key);
    if (it == images_.constEnd()) return std::nullopt;
    return *it;
}

void ImageCache::clear(const QString& key) {
    images_.remove(key);
    pending_.remove(key);
}

void ImageCache::clearCache() {
    images_.clear();
    pending_.clear();
    ++*generation_;
}

QStringList ImageCache::keys() const { return images_.keys(); }

ImageCache::DecodedSize ImageCache::decodedSize() const {
    DecodedSize s;
    for (const QImage& image : images_) {
        s.bytes += image.sizeInBytes();
        ++s.count;
    }
    return s;
}

qint64 ImageCache::decodedBytes(const std::function<bool(const QString&)>& pred) const {
    qint64 bytes = 0;
    for (auto it = images_.constBegin(); it != images_.constEnd(); ++it)
        if (pred(it.key())) bytes += it->sizeInBytes();
    return bytes;
}

}  // namespace game2d
