#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace atlas {

/// Key-value lines a reader does not interpret, kept in file order.
using Extras = std::vector<std::pair<QString, QString>>;

/// One page image of an atlas and its settings.
struct AtlasPage {
    QString imagePath;
    QSize size;
    QString format;
    QString filter;
    QString repeat;
    bool premultipliedAlpha = false;
    Extras extras;
};

/// A named rectangle of a page; frames of one animation share a name and differ by index.
struct AtlasRegion {
    QString name;
    int page = 0;
    QRect bounds;
    /// Degrees the packed rectangle is turned (0 or 90 in practice).
    int rotation = 0;
    /// Where the trimmed rectangle sits inside the original frame, and the frame's size.
    QPoint offset;
    QSize originalSize;
    /// Frame index, -1 when the region has none.
    int index = -1;
    Extras extras;
    /// A band of the region's rows that a packing stored apart: its rectangle on the page and where that
    /// sits in the region (from the region's top left).
    struct Band {
        QRect bounds;
        QPoint inRegion;
        bool operator==(const Band&) const = default;
    };
    /// The bands the region is drawn from when a packing cut it (only `bounds`' size then counts); the
    /// region is `bounds` whole when empty. Pixels of the region outside every band are clear. A packing
    /// cuts regions only on pages whose coordinates fit in 16 bits.
    std::vector<Band> bands;

    /// Where the packed rectangle sits in the original frame, from the frame's top left (the
    /// file counts the y offset up from the frame's bottom).
    QRect placementInFrame() const;
};

/// A parsed actor atlas: pages, regions in file order and any lines before the first page.
struct AtlasData {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    Extras extras;

    /// Regions of this name in file order.
    std::vector<const AtlasRegion*> findRegions(const QString& name) const;
    /// Every value of a key among the extra lines of the file, its pages and its regions, in file order.
    QStringList extraValues(const QString& key) const;
};

/// The frames of one name sorted by index, keeping the first of each index.
struct FrameSelection {
    std::vector<const AtlasRegion*> frames;
    int dropped = 0;
};
FrameSelection selectFrames(const std::vector<const AtlasRegion*>& regions);

/// A parsed atlas, or why the text could not be read (with its line number).
struct AtlasResult {
    std::optional<AtlasData> atlas;
    QString error;
    explicit operator bool() const { return atlas.has_value(); }
};

/// Reads the atlas text format: blocks separated by blank lines, each a page image name, the
/// page's "key: value" lines, then regions (a name line followed by its "key: value" lines).
/// Understands xy/size, bounds, offset/orig, offsets, rotate and index; keeps any other key.
/// A malformed file gives an error value and one log line; so does a coordinate or size past 65535 either
/// way, and a page path that leaves the atlas's folder (absolute, or with a ".." part).
AtlasResult parseAtlas(const QString& text);

}  // namespace atlas
