/*
 * Turns a sheet of sprite cells into a packed image that keeps just the visible part of each cell.
 * The constructor measures every cell, hands the measured rectangles to the page compactor, and
 * records where each one landed and how far into its cell it began, so that drawing code can
 * correct its anchors. load() shares a single atlas through a function-local static, filled after
 * the first successful decode.
 */
#include "world/render/vfx/cinematic_skill_vfx_atlas.h"

#include <QRgb>
#include <algorithm>
#include <array>

#include "atlas/page_compaction.h"
#include "game2d/image_cache.h"

namespace vfx {

namespace {

// The position here is the sprite index and also selects the cell through cellRect(), so the order
// must match the sheet.
constexpr std::array<std::string_view, CinematicSkillVfxAtlas::kSpriteCount> kCinematicSpriteNames = {
    "inferno_bank", "thunder_column", "hex_canopy_back", "signal_helix", "glitch_rift_upright"};

std::shared_ptr<const CinematicSkillVfxAtlas>& cachedCinematicAtlas() {
    static std::shared_ptr<const CinematicSkillVfxAtlas> atlas;
    return atlas;
}

/// The smallest rectangle of `cell` holding every pixel that is not fully transparent, grown by one
/// transparent pixel within the cell so that a filtered draw of it ends as the whole cell's did.
QRect inkBounds(const QImage& image, const QRect& cell) {
    // The box starts inside out, so the first visible pixel sets all four sides and a blank cell
    // is recognised by left > right.
    int left = cell.right() + 1, right = cell.left() - 1, top = cell.bottom() + 1, bottom = cell.top() - 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        // Reading rows as QRgb needs a 32-bit format, which the constructor's conversion provides.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right) return {};
    // Clipping to the cell keeps the margin from taking in a neighbouring sprite's pixels.
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1) & cell;
}

}  // namespace

CinematicSkillVfxAtlas::CinematicSkillVfxAtlas(QImage cells) {
    const QImage full = std::move(cells).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString page = QStringLiteral("cells");
    atlas::AtlasData data;
    data.pages.push_back(atlas::AtlasPage{page, full.size(), {}, {}, {}, true, {}});
    std::array<int, kSpriteCount> regionOf;
    // Blank cells get no region, so region numbers can lag behind sprite indices: if sprite 1 is
    // blank, sprite 2 gets region 1. The -1 marks the blank ones.
    regionOf.fill(-1);
    std::array<QPoint, kSpriteCount> corner{};
    for (int i = 0; i < kSpriteCount; ++i) {
        // On a sheet smaller than the grid, a cell is cut at the image edge or becomes empty.
        const QRect cell = cellRect(i).toRect() & full.rect();
        const QRect ink = cell.isEmpty() ? QRect() : inkBounds(full, cell);
        if (ink.isEmpty()) continue;
        regionOf[std::size_t(i)] = int(data.regions.size());
        // For sprite 1, whose cell starts at (512, 0), ink starting at (530, 20) gives (18, 20).
        corner[std::size_t(i)] = ink.topLeft() - cellRect(i).toRect().topLeft();
        atlas::AtlasRegion region;
        region.bounds = ink;
        data.regions.push_back(region);
    }
    atlas::CompactedAtlas packed = atlas::compactPages(data, {{page, full}});
    image_ = packed.pages.value(page);
    for (int i = 0; i < kSpriteCount; ++i) {
        const int region = regionOf[std::size_t(i)];
        if (region >= 0)
            places_[std::size_t(i)] = {QRectF(packed.data.regions[std::size_t(region)].bounds),
                                       QPointF(corner[std::size_t(i)])};
    }
}

QCoro::Task<std::shared_ptr<const CinematicSkillVfxAtlas>> CinematicSkillVfxAtlas::load(QString assetRoot) {
    if (auto atlas = cachedCinematicAtlas()) co_return atlas;
    // An image cache of its own, rooted at the bundle's "assets/images/" folder.
    game2d::ImageCache cache(assetRoot + QStringLiteral("/assets/images/"));
    const auto image = co_await cache.load(QStringLiteral("vfx/cinematic_skills.png"));
    if (!image || image->isNull()) co_return {};
    // Another load may have filled the cache during the await; taking its atlas keeps all callers
    // on one instance.
    if (auto atlas = cachedCinematicAtlas()) co_return atlas;
    // A copy goes out: the task moves from what it is given.
    auto atlas = std::make_shared<const CinematicSkillVfxAtlas>(*image);
    cachedCinematicAtlas() = atlas;
    co_return atlas;
}

std::shared_ptr<const CinematicSkillVfxAtlas> CinematicSkillVfxAtlas::cached() { return cachedCinematicAtlas(); }

void CinematicSkillVfxAtlas::clearCache() { cachedCinematicAtlas().reset(); }

std::optional<int> CinematicSkillVfxAtlas::spriteIndex(std::string_view name) {
    for (std::size_t i = 0; i < kCinematicSpriteNames.size(); ++i)
        if (kCinematicSpriteNames[i] == name) return int(i);
    return std::nullopt;
}

QRectF CinematicSkillVfxAtlas::cellRect(int index) {
    // Index 4 is column 1, row 1, so its cell starts at (512, 512).
    return QRectF(kCell * (index % kColumns), kCell * (index / kColumns), kCell, kCell);
}

}  // namespace vfx
