#pragma once

#include <QHash>
#include <QImage>
#include <QString>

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

}  // namespace atlas
