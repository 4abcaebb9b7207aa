/*
 * Images sit in a list ordered by use, while a hash maps each key to its list node and a running
 * total tracks bytes. A hit moves its node to the front, and an insert evicts from the back until
 * the newcomer fits. List, hash and total must change together, which is why single removals go
 * through erase().
 */
#include "ui/pixmap_cache.h"

#include <QHash>
#include <list>
#include <utility>

namespace ui {

namespace {

struct Entry {
    QString key;
    QPixmap pixmap;
};

/// Most recently used first.
struct Cache {
    std::list<Entry> entries;
    QHash<QString, std::list<Entry>::iterator> byKey;
    qint64 bytes = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Widening before the multiplication keeps the product out of int range limits. A 1024 x 1024
// image counts as 4 MiB, so two fit in the 10 MiB budget and a third evicts the oldest.
qint64 bytesOf(const QPixmap& pixmap) { return qint64(pixmap.width()) * pixmap.height() * 4; }

// The node goes last, because the size and the key are read from it.
void erase(Cache& c, std::list<Entry>::iterator it) {
    c.bytes -= bytesOf(it->pixmap);
    c.byKey.remove(it->key);
    c.entries.erase(it);
}

}  // namespace

QPixmap PixmapCache::find(const QString& key) {
    Cache& c = cache();
    const auto found = c.byKey.constFind(key);
    if (found == c.byKey.cend()) return {};
    // Splicing relinks the node without invalidating iterators, so the one stored in byKey stays
    // good.
    c.entries.splice(c.entries.begin(), c.entries, *found);
    return c.entries.front().pixmap;
}

void PixmapCache::insert(const QString& key, const QPixmap& pixmap) {
    Cache& c = cache();
    // The old entry goes even when the new pixmap is then refused, so inserting a null pixmap
    // removes the key.
    if (const auto found = c.byKey.constFind(key); found != c.byKey.cend()) erase(c, *found);
    const qint64 bytes = bytesOf(pixmap);
    if (pixmap.isNull() || bytes > kLimitBytes) return;
    while (!c.entries.empty() && c.bytes + bytes > kLimitBytes) erase(c, std::prev(c.entries.end()));
    c.entries.push_front(Entry{key, pixmap});
    c.byKey.insert(key, c.entries.begin());
    c.bytes += bytes;
}

PixmapCache::Figures PixmapCache::figures() {
    const Cache& c = cache();
    Figures figures{c.bytes, int(c.entries.size()), 0};
    // An image that a screen still holds shares its data with the cache's copy.
    for (const Entry& e : c.entries)
        if (!e.pixmap.isDetached()) ++figures.live;
    return figures;
}

void PixmapCache::releaseUnused() {
    Cache& c = cache();
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        // Taken first, since erasing invalidates `it`.
        const auto next = std::next(it);
        if (it->pixmap.isDetached()) erase(c, it);
        it = next;
    }
}

void PixmapCache::clear() {
    Cache& c = cache();
    c.entries.clear();
    c.byKey.clear();
    c.bytes = 0;
}

}  // namespace ui
