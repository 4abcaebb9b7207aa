#pragma once

#include <QPixmap>
#include <QString>

namespace ui {

/// The interface's process-wide cache of decoded images by key (an asset path), for what the screens
/// draw again and again. Bounded by bytes (width x height x 4 per image); the least recently used image
/// goes first. UI thread only.
class PixmapCache {
public:
    static constexpr qint64 kLimitBytes = qint64(10) << 20;

    /// What the cache holds: its bytes and images, and how many of those are also held outside it.
    struct Figures {
        qint64 bytes = 0;
        int count = 0;
        int live = 0;
        bool operator==(const Figures&) const = default;
    };

    /// The cached image, or a null pixmap.
    static QPixmap find(const QString& key);
    /// Caches `pixmap` under `key`; a null pixmap or one larger than the whole budget is not kept.
    static void insert(const QString& key, const QPixmap& pixmap);
    static Figures figures();
    /// Drops the images no screen holds any more (those of screens left behind).
    static void releaseUnused();
    static void clear();
};

}  // namespace ui
