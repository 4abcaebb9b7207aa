#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

#include "base/shared_result.h"

namespace game2d {

/// Decoded images by key (a path under the cache's prefix). Files decode on a worker thread;
/// concurrent and later requests for one key share one load. Disposal releases the image.
class ImageCache {
public:
    /// With `fewColoursAsPalette`, an image of at most 256 colours is kept on an 8-bit palette, a quarter of
    /// its full-colour bytes, drawing the same pixels.
    explicit ImageCache(QString prefix = {}, bool fewColoursAsPalette = false);
    ~ImageCache();

    /// The image in the file at `path` as the cache decodes it (palette images stay 8-bit, the rest become
    /// premultiplied ARGB32, or 8-bit with `fewColoursAsPalette` where they have few colours); null when it
    /// cannot be read. Callable on any thread.
    static QImage decodeFile(const QString& path, bool fewColoursAsPalette = false);

    const QString& prefix() const { return prefix_; }
    /// The image for `key`, decoding it when needed; empty (and one log line) when it cannot be read.
    QCoro::Task<std::optional<QImage>> load(QString key);
    /// Starts decoding `key` unless it is decoded or on its way; a later load() shares that decode.
    void prefetch(const QString& key);
    /// Puts an already decoded image under a key.
    void add(const QString& key, QImage image);
    bool containsKey(const QString& key) const;
    /// The decoded image when it has finished loading.
    std::optional<QImage> fromCache(const QString& key) const;
    /// Releases one image, or all.
    void clear(const QString& key);
    void clearCache();
    QStringList keys() const;

    /// Bytes held and count of the images already decoded (a palette image holds one byte a pixel);
    /// loads in flight are skipped.
    struct DecodedSize {
        qint64 bytes = 0;
        int count = 0;
    };
    DecodedSize decodedSize() const;
    /// Bytes of the decoded images whose key satisfies `pred`.
    qint64 decodedBytes(const std::function<bool(const QString&)>& pred) const;

private:
    using PendingLoad = base::SharedResult<std::optional<QImage>>;
    /// The load of `key` on its way, started now when there is none (it may finish before this returns).
    std::shared_ptr<PendingLoad> pendingLoad(const QString& key);
    void startDecode(const QString& key, const std::shared_ptr<PendingLoad>& pending);

    QString prefix_;
    bool fewColoursAsPalette_ = false;
    QHash<QString, QImage> images_;
    QHash<QString, std::shared_ptr<PendingLoad>> pending_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace game2d
