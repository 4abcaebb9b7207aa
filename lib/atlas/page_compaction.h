#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "atlas/texture_atlas.h"

namespace atlas {

/// An atlas whose pages were packed again: the same regions, moved.
struct CompactedAtlas {
    AtlasData data;
    /// By page image path; a page that did not get smaller is the one given.
    QHash<QString, QImage> pages;
};

/// Packs each page's regions again, tightly and without repeats: regions whose pixels and the ring of
/// pixels around them are the same share one copy, and the copies sit on shelves by height, on a page
/// as wide as gives the least area (never wider than the page given). Every region keeps its pixels and
/// that ring (read where a scaled draw filters at its edge; past the edge of the page, the nearest edge
/// pixel), so a region draws exactly as it did from the given page.
/// With `cutIntoBands`, a region whose clear pixels take room is stored as bands of its rows (see
/// regionBands), each with its ring, and repeats are shared band by band.
/// Pages of fewer than 8 bits a pixel, or missing from `pages`, are kept as given.
CompactedAtlas compactPages(const AtlasData& data, const QHash<QString, QImage>& pages,
                            bool cutIntoBands = false);

/// The rows of a page image, read once from the top.
class PageRows {
public:
    virtual ~PageRows() = default;
    virtual QSize size() const = 0;
    /// Format_Indexed8 (with its colour table) or Format_ARGB32_Premultiplied, as the image cache keeps
    /// pages.
    virtual QImage::Format format() const = 0;
    virtual QList<QRgb> colorTable() const = 0;
    /// Reads the next `count` rows into `rows` (as wide as the page, in its format) from its row `at`.
    virtual bool read(QImage& rows, int at, int count) = 0;
    /// Passes over the next `count` rows.
    virtual bool skip(int count) = 0;
};

/// The rows of an atlas page, or null when that page cannot be read a row at a time.
using PageRowsOpener = std::function<std::unique_ptr<PageRows>(const AtlasPage&)>;

struct RowsCompaction {
    CompactedAtlas atlas;
    /// Pages not packed from their rows (none given, a read failed, or packing needs the page whole):
    /// their regions are as given, and compactPages of those pages decoded whole packs them.
    QStringList unpacked;
};

/// compactPages with cutIntoBands for pages read from `open` a strip of rows at a time: only the rows
/// that regions lying across each other take are held at once, and the page is never held whole. The
/// pages and regions come out as compactPages of the whole pages gives them.
RowsCompaction compactPagesFromRows(const AtlasData& data, const PageRowsOpener& open);

}  // namespace atlas
